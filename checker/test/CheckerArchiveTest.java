import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;

/**
 * Checks checker.jar against its contract with real runtimes.
 * Usage: java CheckerArchiveTest.java CHECKER_JAR OLD_JAVA NEW_JAVA
 * OLD_JAVA is a runtime below feature 21 (it must fail), NEW_JAVA one of 21+.
 */
public final class CheckerArchiveTest {
    private static int passed, failed;

    public static void main(String[] args) throws Exception {
        Path jar = Path.of(args[0]);
        String oldJava = args[1], newJava = args[2];
        byte[] bytes = Files.readAllBytes(jar);

        check("entries are in order and deflated", () -> {
            List<String> names = new ArrayList<>();
            try (var zip = new ZipInputStream(new ByteArrayInputStream(bytes))) {
                for (ZipEntry e; (e = zip.getNextEntry()) != null; ) {
                    expect(e.getMethod() == ZipEntry.DEFLATED, e.getName() + " is not deflated");
                    names.add(e.getName());
                }
            }
            expect(names.equals(List.of("META-INF/", "META-INF/MANIFEST.MF", "brenvo/", "brenvo/checker/",
                    "brenvo/checker/Checker.class")), "entries: " + names);
        });
        check("manifest is exactly four CRLF attributes and an empty line", () -> {
            String expected = "Manifest-Version: 1.0\r\nImplementation-Title: JavaChecker\r\n"
                    + "Implementation-Version: 1.0.0\r\nMain-Class: brenvo.checker.Checker\r\n\r\n";
            String actual = new String(entry(bytes, "META-INF/MANIFEST.MF"), StandardCharsets.UTF_8);
            expect(actual.equals(expected), "manifest: " + actual.replace("\r", "\\r").replace("\n", "\\n"));
        });
        check("class file major version is 65", () -> {
            byte[] cls = entry(bytes, "brenvo/checker/Checker.class");
            int major = ((cls[6] & 0xff) << 8) | (cls[7] & 0xff);
            expect(major == 65, "major version " + major);
        });
        check("archive is small (about 1.3 kB)", () -> expect(bytes.length < 2048, bytes.length + " bytes"));
        check("a runtime older than 21 exits non-zero", () -> {
            Run r = run(oldJava, jar);
            expect(r.status != 0, "status " + r.status);
        });
        check("a 21+ runtime exits 0 and prints nothing", () -> {
            Run r = run(newJava, jar);
            expect(r.status == 0, "status " + r.status + " stderr " + r.err);
            expect(r.out.isEmpty() && r.err.isEmpty(), "printed: " + r.out + r.err);
        });

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    private record Run(int status, String out, String err) {}

    private static Run run(String java, Path jar) throws IOException, InterruptedException {
        Process p = new ProcessBuilder(java, "-jar", jar.toString()).start();
        p.getOutputStream().close();
        if (!p.waitFor(60, TimeUnit.SECONDS)) throw new AssertionError("checker did not end");
        return new Run(p.exitValue(), new String(p.getInputStream().readAllBytes()),
                new String(p.getErrorStream().readAllBytes()));
    }

    private static byte[] entry(byte[] jar, String name) throws IOException {
        try (var zip = new ZipInputStream(new ByteArrayInputStream(jar))) {
            for (ZipEntry e; (e = zip.getNextEntry()) != null; ) {
                if (e.getName().equals(name)) return zip.readAllBytes();
            }
        }
        throw new AssertionError("no entry " + name);
    }

    private interface Body { void run() throws Exception; }

    private static void expect(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }

    private static void check(String name, Body body) {
        try {
            body.run();
            passed++;
            System.out.println("ok   " + name);
        } catch (Throwable t) {
            failed++;
            System.out.println("FAIL " + name + ": " + t.getMessage());
        }
    }
}
