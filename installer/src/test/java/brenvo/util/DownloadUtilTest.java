package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;

import org.junit.jupiter.api.Test;

/** The scratch directory lives for the whole test process, so every test uses names of its own. */
class DownloadUtilTest {
    @Test
    void scratchDirectoryIsMadeOnceInTheTemporaryLocation() throws IOException {
        Path dir = DownloadUtil.getTmpDir();
        assertTrue(Files.isDirectory(dir));
        assertTrue(dir.getFileName().toString().startsWith("brenvo-"), dir.toString());
        assertEquals(Path.of(System.getProperty("java.io.tmpdir")).toRealPath(), dir.getParent().toRealPath());
        assertEquals(dir, DownloadUtil.getTmpDir());
    }

    @Test
    void writtenBytesLandInTheScratchDirectoryAndAreNeverReplaced() throws IOException {
        Path written = DownloadUtil.writeBytes(new byte[] {1, 2, 3}, "dl-test-bytes.bin");
        assertEquals(DownloadUtil.getTmpDir().resolve("dl-test-bytes.bin"), written);
        assertArrayEquals(new byte[] {1, 2, 3}, Files.readAllBytes(written));

        assertThrows(FileAlreadyExistsException.class, () -> DownloadUtil.writeBytes(new byte[] {9}, "dl-test-bytes.bin"));
        assertArrayEquals(new byte[] {1, 2, 3}, Files.readAllBytes(written));
    }

    @Test
    void copiesAResourceOnceOnly() throws IOException {
        Path copy = DownloadUtil.copyFileFromResources("/lang/brenvo.properties", "dl-test-lang.properties");
        try (InputStream in = DownloadUtil.class.getResourceAsStream("/lang/brenvo.properties")) {
            assertArrayEquals(in.readAllBytes(), Files.readAllBytes(copy));
        }
        assertThrows(FileAlreadyExistsException.class,
                () -> DownloadUtil.copyFileFromResources("/lang/brenvo.properties", "dl-test-lang.properties"));
    }

    @Test
    void missingResourceIsNamed() throws IOException {
        var e = assertThrows(NoSuchFileException.class,
                () -> DownloadUtil.copyFileFromResources("/no/such/resource", "dl-test-missing"));
        assertEquals("/no/such/resource", e.getMessage());
        assertTrue(Files.notExists(DownloadUtil.getTmpDir().resolve("dl-test-missing")));
    }
}
