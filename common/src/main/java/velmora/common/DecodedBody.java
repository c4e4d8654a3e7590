package velmora.common;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Locale;
import java.util.zip.GZIPInputStream;
import java.util.zip.InflaterInputStream;

/**
 * A response body read as installations read it: gzip and deflate undone, and given up once
 * the decoded bytes pass a limit, so a small compressed body cannot fill the heap.
 */
public final class DecodedBody {
    /** The encodings offered in "Accept-Encoding" and undone here. */
    public static final String ACCEPTED_ENCODINGS = "gzip, deflate";

    private DecodedBody() {}

    /** A body larger than the limit, counted after decoding. */
    public static final class TooLargeException extends IOException {
        public TooLargeException(long limit) {
            super("larger than the limit of " + limit + " bytes");
        }
    }

    /**
     * The decoded bytes of {@code raw}, which this closes.
     *
     * @param contentEncoding the response's "Content-Encoding", or null for none
     * @throws TooLargeException once more than {@code limit} decoded bytes arrive
     */
    public static byte[] read(InputStream raw, String contentEncoding, long limit) throws IOException {
        try (InputStream in = decoding(raw, contentEncoding)) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] block = new byte[8192];
            int read;
            while ((read = in.read(block)) != -1) {
                if (read > limit - out.size()) {
                    throw new TooLargeException(limit);
                }
                out.write(block, 0, read);
            }
            return out.toByteArray();
        }
    }

    private static InputStream decoding(InputStream raw, String contentEncoding) throws IOException {
        String encoding = contentEncoding == null ? "" : contentEncoding.strip().toLowerCase(Locale.ROOT);
        return switch (encoding) {
            case "", "identity" -> raw;
            case "gzip", "x-gzip" -> new GZIPInputStream(raw);
            case "deflate" -> new InflaterInputStream(raw);
            default -> throw new IOException("the body is in an encoding that was not asked for: " + contentEncoding);
        };
    }
}
