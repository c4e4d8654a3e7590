package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import brenvo.util.SelfJarUtil.CannotAccessJarException;
import java.io.File;
import java.net.URL;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.CodeSource;
import java.security.cert.Certificate;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Locating the archive from loose classes and from odd code locations; the archive case is in InstallerArchiveIT. */
class SelfJarUtilTest {
    @TempDir
    Path dir;

    @Test
    void looseClassesAreNotAnArchive() throws Exception {
        Path classes = Path.of(SelfJarUtil.class
                .getProtectionDomain()
                .getCodeSource()
                .getLocation()
                .toURI());
        var e = assertThrows(CannotAccessJarException.class, SelfJarUtil::getThisJarPath);
        assertEquals("Path is not a JAR file: " + classes, e.getMessage());
    }

    @Test
    void eachUnusableCodeLocationHasItsMessage() throws Exception {
        Path jar = Files.createFile(dir.resolve("some.jar"));
        String[][] cases = {
            // code location, expected message ("" for success)
            {null, "Could not find code source"},
            {"", "Could not get JAR URL"},
            {"file:/has space/x.jar", "Invalid URI: file:/has space/x.jar"},
            {"http://127.0.0.1/x.jar", "Path could not be constructed from URI: http://127.0.0.1/x.jar"},
            {dir.toUri().toString(), "Path is not a JAR file: " + dir},
            {dir.resolve("absent.jar").toUri().toString(), "Path is not a JAR file: " + dir.resolve("absent.jar")},
        };
        for (String[] c : cases) {
            CodeSource source =
                    c[0] == null ? null : new CodeSource(c[0].isEmpty() ? null : new URL(c[0]), (Certificate[]) null);
            var e = assertThrows(CannotAccessJarException.class, () -> SelfJarUtil.jarPathOf(source), c[1]);
            assertEquals(c[1], e.getMessage());
        }
        assertEquals(jar, SelfJarUtil.jarPathOf(new CodeSource(jar.toUri().toURL(), (Certificate[]) null)));
    }

    @Test
    void commandLineRunsTheArchiveOnThisRuntime() {
        Path jar = dir.resolve("a.jar");
        ProcessBuilder builder = SelfJarUtil.runJarBuilder(jar, List.of("-Xmx64m", "-Dx=y"), "--update", "two words");
        String java = System.getProperty("java.home") + File.separator + "bin" + File.separator + "java";
        assertEquals(
                List.of(java, "-Xmx64m", "-Dx=y", "-jar", jar.toString(), "--update", "two words"), builder.command());
        assertEquals(null, builder.directory());
    }

    /** The updater opens windows: on Windows it runs on javaw.exe, so no console window flashes up. */
    @Test
    void windowedProgramsRunOnJavawOnWindows() throws Exception {
        Path home = Files.createDirectories(dir.resolve("runtime/bin")).getParent();
        String java = home.resolve("bin") + File.separator + "java";
        assertEquals(java, SelfJarUtil.javaLauncher(home, OperatingSystem.WINDOWS, true), "no javaw.exe there");
        Files.createFile(home.resolve("bin/javaw.exe"));
        Object[][] cases = {
            {OperatingSystem.WINDOWS, true, home.resolve("bin/javaw.exe").toString()},
            {OperatingSystem.WINDOWS, false, java},
            {OperatingSystem.LINUX, true, java},
            {OperatingSystem.MACOS, true, java},
        };
        for (Object[] c : cases) {
            assertEquals(
                    c[2], SelfJarUtil.javaLauncher(home, (OperatingSystem) c[0], (Boolean) c[1]), c[0] + " " + c[1]);
        }
    }
}
