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
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The scratch directory lives for the whole test process, so every test uses names of its own. */
class DownloadUtilTest {
    @Test
    void scratchDirectoryIsMadeOnceInTheTemporaryLocation() throws IOException {
        Path dir = DownloadUtil.getTmpDir();
        assertTrue(Files.isDirectory(dir));
        assertTrue(dir.getFileName().toString().startsWith("brenvo-"), dir.toString());
        assertEquals(
                Path.of(System.getProperty("java.io.tmpdir")).toRealPath(),
                dir.getParent().toRealPath());
        assertEquals(dir, DownloadUtil.getTmpDir());
    }

    @Test
    void writtenBytesLandInTheScratchDirectoryAndAreNeverReplaced() throws IOException {
        Path written = DownloadUtil.writeBytes(new byte[] {1, 2, 3}, "dl-test-bytes.bin");
        assertEquals(DownloadUtil.getTmpDir().resolve("dl-test-bytes.bin"), written);
        assertArrayEquals(new byte[] {1, 2, 3}, Files.readAllBytes(written));

        assertThrows(
                FileAlreadyExistsException.class, () -> DownloadUtil.writeBytes(new byte[] {9}, "dl-test-bytes.bin"));
        assertArrayEquals(new byte[] {1, 2, 3}, Files.readAllBytes(written));
    }

    @Test
    void copiesAResourceOnceOnly() throws IOException {
        Path copy = DownloadUtil.copyFileFromResources("/lang/brenvo.properties", "dl-test-lang.properties");
        try (InputStream in = DownloadUtil.class.getResourceAsStream("/lang/brenvo.properties")) {
            assertArrayEquals(in.readAllBytes(), Files.readAllBytes(copy));
        }
        assertThrows(
                FileAlreadyExistsException.class,
                () -> DownloadUtil.copyFileFromResources("/lang/brenvo.properties", "dl-test-lang.properties"));
    }

    /**
     * A process of its own, with a temporary location of its own: a missing resource as the first use
     * leaves nothing behind; the first write makes one "brenvo-" directory that later writes share.
     */
    @Test
    void scratchDirectoryOfAFreshProcess(@TempDir Path dir) throws Exception {
        Path tmp = Files.createDirectory(dir.resolve("tmp"));
        Path out = dir.resolve("out.txt");
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        Process child = new ProcessBuilder(
                        java,
                        "-Djava.io.tmpdir=" + tmp,
                        "-cp",
                        System.getProperty("java.class.path"),
                        FreshProcess.class.getName())
                .redirectErrorStream(true)
                .redirectOutput(out.toFile())
                .start();
        assertEquals(0, child.waitFor(), Files.readString(out));
        List<String> lines = Files.readAllLines(out).stream()
                .filter(l -> l.startsWith("scratch "))
                .toList();
        assertEquals(2, lines.size(), Files.readString(out));
        assertEquals("scratch after missing resource: []", lines.get(0));
        assertTrue(
                lines.get(1).matches("scratch after writes: \\[(brenvo-[^,/]+), \\1/a.bin, \\1/b.properties]"),
                lines.get(1));
    }

    /** Runs in the child process of {@link #scratchDirectoryOfAFreshProcess}. */
    public static final class FreshProcess {
        public static void main(String[] args) throws IOException {
            Path tmp = Path.of(System.getProperty("java.io.tmpdir"));
            try {
                DownloadUtil.copyFileFromResources("/no/such/resource", "missing");
                throw new AssertionError("a missing resource was copied");
            } catch (NoSuchFileException expected) {
                System.out.println("scratch after missing resource: " + listing(tmp));
            }
            DownloadUtil.writeBytes(new byte[] {1}, "a.bin");
            DownloadUtil.copyFileFromResources("/lang/brenvo.properties", "b.properties");
            System.out.println("scratch after writes: " + listing(tmp));
        }

        private static List<String> listing(Path root) throws IOException {
            try (Stream<Path> files = Files.walk(root)) {
                return files.filter(f -> !f.equals(root))
                        .map(f -> root.relativize(f).toString().replace('\\', '/'))
                        .sorted()
                        .toList();
            }
        }
    }

    @Test
    void missingResourceIsNamed() throws IOException {
        var e = assertThrows(
                NoSuchFileException.class,
                () -> DownloadUtil.copyFileFromResources("/no/such/resource", "dl-test-missing"));
        assertEquals("/no/such/resource", e.getMessage());
        assertTrue(Files.notExists(DownloadUtil.getTmpDir().resolve("dl-test-missing")));
    }
}
