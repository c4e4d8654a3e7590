package velmora.common;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.HexFormat;
import java.util.Random;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

class Sha256Test {
    @TempDir
    Path dir;

    @Test
    void knownDigests() throws IOException {
        assertEquals(
                "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Sha256.hex(write(new byte[0])));
        // First byte 0x04: the leading zero digit is kept.
        assertEquals(
                "04609a6094963d75eef3e085a97ff6e72b95d5dfe949f1a4d69cd2515b17434b",
                Sha256.hex(write("velmora-8".getBytes(StandardCharsets.US_ASCII))));
    }

    /** Sizes around and beyond the 8192-byte read block. */
    @ParameterizedTest
    @ValueSource(ints = {8191, 8192, 8193, 3 * 8192 + 17})
    void largeFilesDigestTheWholeContent(int size) throws Exception {
        byte[] content = new byte[size];
        new Random(size).nextBytes(content);
        String whole =
                HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(content));
        assertEquals(whole, Sha256.hex(write(content)));
        assertEquals(whole, Sha256.hex(content));
    }

    @Test
    void missingFileIsAnIoError() {
        assertThrows(NoSuchFileException.class, () -> Sha256.hex(dir.resolve("absent")));
    }

    private Path write(byte[] content) throws IOException {
        return Files.write(Files.createTempFile(dir, "sha", ".bin"), content);
    }
}
