package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.io.OutputStream;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

@Timeout(10)
class DualOutputStreamTest {
    /** Records every call in one shared journal, so the order across both streams shows. */
    private static final class Recording extends OutputStream {
        private final String name;
        private final List<String> journal;
        private final boolean failing;

        Recording(String name, List<String> journal, boolean failing) {
            this.name = name;
            this.journal = journal;
            this.failing = failing;
        }

        private void note(String call) throws IOException {
            journal.add(name + " " + call);
            if (failing) {
                throw new IOException(name + " failed");
            }
        }

        @Override
        public void write(int b) throws IOException {
            note("byte " + (char) b);
        }

        @Override
        public void write(byte[] b, int off, int len) throws IOException {
            note("bytes " + new String(b, off, len));
        }

        @Override
        public void flush() throws IOException {
            note("flush");
        }

        @Override
        public void close() throws IOException {
            note("close");
        }
    }

    @Test
    void everyCallReachesTheFirstStreamThenTheSecond() throws IOException {
        List<String> journal = new ArrayList<>();
        try (OutputStream dual =
                new DualOutputStream(new Recording("1", journal, false), new Recording("2", journal, false))) {
            dual.write('a');
            dual.write("bc".getBytes());
            dual.write("xdey".getBytes(), 1, 2);
            dual.flush();
        }
        assertEquals(
                List.of(
                        "1 byte a",
                        "2 byte a",
                        "1 bytes bc",
                        "2 bytes bc",
                        "1 bytes de",
                        "2 bytes de",
                        "1 flush",
                        "2 flush",
                        "1 close",
                        "2 close"),
                journal);
    }

    @Test
    void aFailureOfTheFirstStreamLeavesTheSecondUntouched() {
        List<String> journal = new ArrayList<>();
        OutputStream dual = new DualOutputStream(new Recording("1", journal, true), new Recording("2", journal, false));
        assertThrows(IOException.class, () -> dual.write('a'));
        assertThrows(IOException.class, () -> dual.write("bc".getBytes()));
        assertThrows(IOException.class, () -> dual.write("bc".getBytes(), 0, 1));
        assertThrows(IOException.class, dual::flush);
        assertThrows(IOException.class, dual::close);
        assertEquals(List.of("1 byte a", "1 bytes bc", "1 bytes b", "1 flush", "1 close"), journal);
    }
}
