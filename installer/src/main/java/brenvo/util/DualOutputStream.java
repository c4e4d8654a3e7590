package brenvo.util;

import java.io.IOException;
import java.io.OutputStream;

/**
 * Writes everything to two streams, {@code out1} first. A failure of {@code out1}
 * ends the call before {@code out2} is touched.
 */
public final class DualOutputStream extends OutputStream {
    private final OutputStream out1;
    private final OutputStream out2;

    public DualOutputStream(OutputStream out1, OutputStream out2) {
        this.out1 = out1;
        this.out2 = out2;
    }

    @Override
    public void write(int b) throws IOException {
        out1.write(b);
        out2.write(b);
    }

    @Override
    public void write(byte[] b) throws IOException {
        out1.write(b);
        out2.write(b);
    }

    @Override
    public void write(byte[] b, int off, int len) throws IOException {
        out1.write(b, off, len);
        out2.write(b, off, len);
    }

    @Override
    public void flush() throws IOException {
        out1.flush();
        out2.flush();
    }

    @Override
    public void close() throws IOException {
        out1.close();
        out2.close();
    }
}
