package brenvo.meta;

import java.io.ByteArrayOutputStream;
import java.util.zip.CRC32;
import java.util.zip.Deflater;

/** A small gzip body that inflates to a great many zero bytes. */
final class GzipBomb {
    private static final int PIECE = 1 << 20;

    private GzipBomb() {}

    /**
     * Gzip of {@code pieces} MiB of zeros. Each MiB is deflated once with a full flush, which
     * leaves the compressor with no history, so the same bytes encode every further MiB.
     */
    static byte[] ofMebibytes(int pieces) {
        byte[] zeros = new byte[PIECE];
        Deflater deflater = new Deflater(Deflater.BEST_COMPRESSION, true);
        deflater.setInput(zeros);
        byte[] piece = drain(deflater, Deflater.FULL_FLUSH);
        deflater.setInput(new byte[0]);
        deflater.finish();
        byte[] end = drain(deflater, Deflater.NO_FLUSH);
        deflater.end();

        CRC32 crc = new CRC32();
        for (int i = 0; i < pieces; i++) {
            crc.update(zeros);
        }
        long size = (long) pieces * PIECE;
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(new byte[] {0x1f, (byte) 0x8b, 8, 0, 0, 0, 0, 0, 0, (byte) 0xff});
        for (int i = 0; i < pieces; i++) {
            out.writeBytes(piece);
        }
        out.writeBytes(end);
        writeIntLE(out, crc.getValue());
        writeIntLE(out, size);
        return out.toByteArray();
    }

    private static byte[] drain(Deflater deflater, int flush) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buffer = new byte[64 * 1024];
        while (true) {
            int n = deflater.deflate(buffer, 0, buffer.length, flush);
            out.write(buffer, 0, n);
            if (n < buffer.length && (flush != Deflater.NO_FLUSH || deflater.finished())) {
                return out.toByteArray();
            }
        }
    }

    private static void writeIntLE(ByteArrayOutputStream out, long value) {
        for (int i = 0; i < 4; i++) {
            out.write((int) (value >>> (8 * i)) & 0xff);
        }
    }
}
