package velmora.testkit;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;

final class Streams {
    private Streams() {}

    /** Copies a file to a stream in large pieces: few system calls, one small buffer. */
    static void copy(Path file, OutputStream out) throws IOException {
        byte[] buffer = new byte[1 << 19];
        try (InputStream in = Files.newInputStream(file)) {
            for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        }
    }
}
