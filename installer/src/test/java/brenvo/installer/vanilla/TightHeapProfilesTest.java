package brenvo.installer.vanilla;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.util.LosslessJson;
import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.common.AtomicFiles;
import velmora.common.Sha256;

/**
 * Profiles files just under the 64 MiB limit, added to by the install's profile step in a
 * child JVM with a 256 MiB heap: each is refused with a message, never ends in
 * OutOfMemoryError, and is left as it was (no backup either, as nothing was changed).
 */
@Timeout(600)
class TightHeapProfilesTest {
    private static final long JUST_UNDER = LosslessJson.MAX_FILE_BYTES - 1024;

    @TempDir
    Path dir;

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            a huge icon, grown past the limit by ours  | icon   | would be
            many small values                          | values | of memory to hold
            one wide string                            | wide   | of memory to hold
            a number of ten million digits             | digits | a number longer than 1000 characters
            """)
    void aFileNearTheLimitIsRefusedWithinASmallHeap(String name, String kind, String expected) throws Exception {
        Path file = dir.resolve("launcher_profiles.json");
        write(file, kind);
        String before = Sha256.hex(file);

        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        String classPath = System.getProperty("surefire.test.class.path", System.getProperty("java.class.path"));
        Process child = new ProcessBuilder(
                        java, "-Xmx256m", "-cp", classPath, TightHeapProfileStep.class.getName(), file.toString())
                .redirectErrorStream(true)
                .start();
        String output = new String(child.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(child.waitFor(300, TimeUnit.SECONDS));
        assertEquals(0, child.exitValue(), output);
        assertTrue(output.startsWith("refused: ") && output.contains(expected), output);
        assertTrue(output.contains("the file was left as it is"), output);
        assertEquals(before, Sha256.hex(file), "the file changed");
        assertFalse(Files.exists(dir.resolve("launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX)));
    }

    /** A profiles document of just under the limit whose bulk is of the given kind. */
    private static void write(Path file, String kind) throws IOException {
        try (OutputStream out = new BufferedOutputStream(Files.newOutputStream(file), 1 << 16)) {
            String head = switch (kind) {
                case "icon" -> "{\"profiles\":{\"theirs\":{\"name\":\"Theirs\",\"icon\":\"data:image/png;base64,";
                case "values" -> "{\"profiles\":{},\"values\":[0";
                case "wide" -> "{\"profiles\":{},\"notes\":\"\u0100";
                default -> "{\"profiles\":{},\"big\":1";
            };
            String tail = switch (kind) {
                case "icon" -> "\"}},\"version\":3}";
                case "values" -> "],\"version\":3}";
                case "wide" -> "\",\"version\":3}";
                default -> ",\"version\":3}";
            };
            byte[] headBytes = head.getBytes(StandardCharsets.UTF_8);
            byte[] tailBytes = tail.getBytes(StandardCharsets.UTF_8);
            long body = kind.equals("digits") ? 10_000_000 : JUST_UNDER - headBytes.length - tailBytes.length;
            byte[] unit = (kind.equals("values") ? ",0" : kind.equals("digits") ? "7" : "A")
                    .getBytes(StandardCharsets.US_ASCII);
            byte[] block = new byte[1 << 16];
            for (int i = 0; i < block.length; i++) {
                block[i] = unit[i % unit.length];
            }
            out.write(headBytes);
            for (long left = body - body % unit.length; left > 0; ) {
                int n = (int) Math.min(block.length, left);
                out.write(block, 0, n);
                left -= n;
            }
            out.write(tailBytes);
        }
    }
}
