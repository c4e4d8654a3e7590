package brenvo.installer;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertThrows;

import brenvo.meta.AgentMeta;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class UnsupInstallerTest {
    @TempDir
    Path dir;

    /** Configuration text and the whole of unsup.ini, with "|" standing for a line feed. */
    @ParameterizedTest(name = "\"{0}\"")
    @CsvSource(
            delimiter = '!',
            value = {
                "''                                ! |[flavors]|platform=windows-x86_64|",
                "version=1                         ! version=1|[flavors]|platform=windows-x86_64|",
                "version=1|                        ! version=1||[flavors]|platform=windows-x86_64|",
                "[flavors]|platform=linux-x86_64|  ! [flavors]|platform=linux-x86_64||[flavors]|platform=windows-x86_64|",
            })
    void unsupIniTexts(String config, String expected) {
        String text = UnsupInstaller.addFlavors(
                config.replace('|', '\n'), UnsupInstaller.makeDefaultFlavors("windows-x86_64"));
        assertEquals(expected.replace('|', '\n'), text);
    }

    @ParameterizedTest
    @CsvSource({"windows-x86_64", "macos-x86_64", "macos-aarch64", "linux-x86_64"})
    void supportedPlatformsHaveOnePlatformFlavour(String id) {
        assertEquals(Map.of("platform", id), UnsupInstaller.makeDefaultFlavors(id));
    }

    @ParameterizedTest
    @CsvSource({"windows-aarch64", "linux-aarch64", "linux-riscv64"})
    void otherPlatformsAreRefused(String id) {
        assertEquals(
                "Unsupported platform: " + id,
                assertThrows(UnsupportedOperationException.class, () -> UnsupInstaller.makeDefaultFlavors(id))
                        .getMessage());
    }

    @Test
    void installingTwiceReplacesTheFiles() throws IOException {
        Path jarDir = dir.resolve("reserved");
        Path gameDir = dir.resolve("game");
        for (String version : new String[] {"1", "2"}) {
            AgentMeta carried = new AgentMeta(
                    (resource, name) -> Files.writeString(dir.resolve(name + version), resource + " " + version));
            UnsupInstaller.install(carried, jarDir, gameDir, "version=" + version, "linux-x86_64");
        }
        assertEquals("/unsup/jar 2", Files.readString(jarDir.resolve("unsup.jar")));
        assertEquals("/unsup/license 2", Files.readString(gameDir.resolve("unsup_license.txt")));
        assertEquals("version=2\n[flavors]\nplatform=linux-x86_64\n", Files.readString(gameDir.resolve("unsup.ini")));
        try (var files = Files.list(gameDir)) {
            assertEquals(2, files.count(), "no temporary file left behind");
        }
    }

    @Test
    void failuresAreReportedAsTheStepsOwn() {
        AgentMeta missing = new AgentMeta((resource, name) -> {
            throw new NoSuchFileException(resource);
        });
        IOException e =
                assertThrows(IOException.class, () -> UnsupInstaller.install(missing, dir, dir, "", "linux-x86_64"));
        assertEquals("Failed to save unsup agent", e.getMessage());
        assertInstanceOf(NoSuchFileException.class, e.getCause());

        AgentMeta carried = new AgentMeta((resource, name) -> Files.writeString(dir.resolve(name), resource));
        e = assertThrows(
                IOException.class,
                () -> UnsupInstaller.install(carried, dir.resolve("a"), dir.resolve("b"), "", "windows-aarch64"));
        assertEquals("Failed to save unsup agent", e.getMessage());
        assertEquals("Unsupported platform: windows-aarch64", e.getCause().getMessage());
    }
}
