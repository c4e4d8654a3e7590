package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class ShaUtilsTest {
    @TempDir
    Path dir;

    @Test
    void digestTextOfAFile() throws IOException {
        assertEquals(
                "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                ShaUtils.computeSha256(Files.write(dir.resolve("empty"), new byte[0])));
        // More than one block of 8192 bytes.
        assertEquals(
                "28b4f41a7f3ee6d8cc87272db6e09c6d3566551fd4d18702b041a21658272a85",
                ShaUtils.computeSha256(Files.write(dir.resolve("big"), new byte[20_000])));
    }

    @Test
    void aMissingFileIsAnIoError() {
        assertThrows(NoSuchFileException.class, () -> ShaUtils.computeSha256(dir.resolve("missing")));
    }
}
