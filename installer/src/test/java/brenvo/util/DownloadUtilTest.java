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
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.stream.IntStream;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Each test has a scratch directory of its own inside its own temporary folder. */
class DownloadUtilTest {
    @TempDir
    Path parent;

    @Test
    void scratchDirectoryIsMadeOnceInsideItsParent() throws IOException {
        DownloadUtil scratch = new DownloadUtil(parent);
        Path dir = scratch.getTmpDir();
        assertTrue(Files.isDirectory(dir));
        assertTrue(dir.getFileName().toString().startsWith("brenvo-"), dir.toString());
        assertEquals(parent, dir.getParent());
        assertEquals(dir, scratch.getTmpDir());
    }

    @Test
    void theDefaultParentIsTheSystemsTemporaryLocation() throws IOException {
        Path dir = new DownloadUtil().getTmpDir();
        try {
            assertEquals(
                    Path.of(System.getProperty("java.io.tmpdir")).toRealPath(),
                    dir.getParent().toRealPath());
        } finally {
            Files.delete(dir);
        }
    }

    @Test
    void concurrentFirstUsesShareOneDirectory() throws Exception {
        DownloadUtil scratch = new DownloadUtil(parent);
        Callable<Path> first = scratch::getTmpDir;
        try (ExecutorService threads = Executors.newVirtualThreadPerTaskExecutor()) {
            List<Future<Path>> made = threads.invokeAll(
                    IntStream.range(0, 16).mapToObj(i -> first).toList());
            for (Future<Path> dir : made) {
                assertEquals(scratch.getTmpDir(), dir.get());
            }
        }
        assertEquals(List.of(scratch.getTmpDir()), listing(parent));
    }

    @Test
    void writtenBytesLandInTheScratchDirectoryAndAreNeverReplaced() throws IOException {
        DownloadUtil scratch = new DownloadUtil(parent);
        Path written = scratch.writeBytes(new byte[] {1, 2, 3}, "bytes.bin");
        assertEquals(scratch.getTmpDir().resolve("bytes.bin"), written);
        assertArrayEquals(new byte[] {1, 2, 3}, Files.readAllBytes(written));

        assertThrows(FileAlreadyExistsException.class, () -> scratch.writeBytes(new byte[] {9}, "bytes.bin"));
        assertArrayEquals(new byte[] {1, 2, 3}, Files.readAllBytes(written));
    }

    @Test
    void copiesAResourceOnceOnly() throws IOException {
        DownloadUtil scratch = new DownloadUtil(parent);
        Path copy = scratch.copyFileFromResources("/lang/brenvo.properties", "lang.properties");
        try (InputStream in = DownloadUtil.class.getResourceAsStream("/lang/brenvo.properties")) {
            assertArrayEquals(in.readAllBytes(), Files.readAllBytes(copy));
        }
        assertThrows(
                FileAlreadyExistsException.class,
                () -> scratch.copyFileFromResources("/lang/brenvo.properties", "lang.properties"));
    }

    @Test
    void aMissingResourceIsNamedAndLeavesNoScratchDirectory() throws IOException {
        DownloadUtil scratch = new DownloadUtil(parent);
        var e = assertThrows(
                NoSuchFileException.class, () -> scratch.copyFileFromResources("/no/such/resource", "missing"));
        assertEquals("/no/such/resource", e.getMessage());
        assertEquals(List.of(), listing(parent));
    }

    @Test
    void twoScratchDirectoriesNeverShareFiles() throws IOException {
        DownloadUtil one = new DownloadUtil(parent);
        DownloadUtil other = new DownloadUtil(parent);
        one.writeBytes(new byte[] {1}, "same.bin");
        other.writeBytes(new byte[] {2}, "same.bin");
        assertArrayEquals(new byte[] {1}, Files.readAllBytes(one.getTmpDir().resolve("same.bin")));
        assertArrayEquals(new byte[] {2}, Files.readAllBytes(other.getTmpDir().resolve("same.bin")));
    }

    private static List<Path> listing(Path dir) throws IOException {
        try (Stream<Path> files = Files.list(dir)) {
            return files.toList();
        }
    }
}
