package net.fabricmc.installer.launcher;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.util.OperatingSystem;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class NativesHelperTest {
    @TempDir
    Path dir;

    /** System, runtime architecture name, platform key, normalised id, whether a library exists. */
    @ParameterizedTest(name = "{0} {1}")
    @CsvSource({
        "WINDOWS, amd64,   windows-amd64,   windows-x86_64, true",
        "WINDOWS, x86,     windows-x86,     windows-x86_64, false",
        "WINDOWS, aarch64, windows-aarch64, windows-aarch64, true",
        "MACOS,   x86_64,  macos-x86_64,    macos-x86_64,   true",
        "MACOS,   aarch64, macos-aarch64,   macos-aarch64,  true",
        "LINUX,   amd64,   linux-amd64,     linux-x86_64,   false",
        "LINUX,   ARM64,   linux-arm64,     linux-aarch64,  false",
        "LINUX,   riscv64, linux-riscv64,   linux-riscv64,  false",
    })
    void platformIds(OperatingSystem os, String arch, String key, String normalised, boolean hasLibrary) {
        assertEquals(key, NativesHelper.platformKey(os, arch));
        assertEquals(normalised, NativesHelper.normalisedOsId(os, arch));
        assertEquals(hasLibrary, NativesHelper.NATIVES_MAP.containsKey(key));
    }

    @Test
    void withoutALibraryForThisPlatformTheLauncherCountsAsClosed() {
        if (NativesHelper.NATIVES_MAP.containsKey(NativesHelper.OS_ID)) return;
        assertFalse(NativesHelper.loadSafelyIfCompatible());
        assertFalse(MojangLauncherHelperWrapper.isMojangLauncherOpen());
    }

    @Test
    void aLibraryWithoutTheTestAnswersNotOpenAndIsLogged() {
        // No library carrying the export is loaded here, so the real native method cannot be bound.
        PrintStream original = System.err;
        ByteArrayOutputStream log = new ByteArrayOutputStream();
        System.setErr(new PrintStream(log, true, StandardCharsets.UTF_8));
        try {
            assertFalse(MojangLauncherHelperWrapper.isOpen(() -> true, MojangLauncherHelper::isMojangLauncherOpen));
        } finally {
            System.setErr(original);
        }
        String text = log.toString(StandardCharsets.UTF_8);
        assertTrue(
                text.contains("ERROR net.fabricmc.installer.launcher.NativesHelper - Failed to load natives: "
                        + "java.lang.UnsatisfiedLinkError"),
                text);
        // The failure is expected and handled: one line, its stack trace only at debug level.
        assertFalse(text.contains("\tat "), text);
    }

    @Test
    void aMissingLibraryIsNamedAndAnswersNotLoaded() {
        NativeLibraryLoader loader = new NativeLibraryLoader(
                Optional.of("natives/none.dll"), getClass().getClassLoader());
        assertEquals(
                "Could not load: natives/none.dll",
                assertThrows(IOException.class, () -> loader.copyToTemp("natives/none.dll"))
                        .getMessage());
        assertFalse(loader.loadSafely());
    }

    @Test
    void anUnloadableLibraryIsCopiedUnderTheNativePrefixAndAnswersNotLoaded() throws IOException {
        Files.createDirectories(dir.resolve("natives"));
        Files.writeString(dir.resolve("natives/broken.dll"), "not a library");
        try (URLClassLoader resources =
                new URLClassLoader(new URL[] {dir.toUri().toURL()}, null)) {
            NativeLibraryLoader loader = new NativeLibraryLoader(Optional.of("natives/broken.dll"), resources);
            Path copy = loader.copyToTemp("natives/broken.dll");
            assertTrue(copy.getFileName().toString().startsWith("fabric-installer-native"), copy.toString());
            assertEquals("not a library", Files.readString(copy));
            assertFalse(loader.loadSafely());
            assertFalse(loader.loadSafely());
        }
    }

    @Test
    void aTemporaryFolderTheCodePageCannotWriteGivesWayToANewFolderUnderProgramData() throws IOException {
        Charset western = Charset.forName("windows-1252");
        Path plain = Files.createDirectories(dir.resolve("Zoë/Temp"));
        Path cyrillic = Files.createDirectories(dir.resolve("Жанна/Temp"));
        Optional<String> programData =
                Optional.of(Files.createDirectories(dir.resolve("ProgramData")).toString());
        assertEquals(plain, NativeLibraryLoader.loadableFolder(OperatingSystem.WINDOWS, plain, programData, western));
        assertEquals(
                cyrillic, NativeLibraryLoader.loadableFolder(OperatingSystem.LINUX, cyrillic, programData, western));

        Path shared = NativeLibraryLoader.loadableFolder(OperatingSystem.WINDOWS, cyrillic, programData, western);
        assertEquals(Path.of(programData.get()), shared.getParent());
        assertTrue(Files.isDirectory(shared) && shared.getFileName().toString().startsWith("fabric-installer-native"));

        for (Optional<String> none : List.of(Optional.<String>empty(), Optional.of(cyrillic.toString()))) {
            String message = assertThrows(
                            IOException.class,
                            () -> NativeLibraryLoader.loadableFolder(OperatingSystem.WINDOWS, cyrillic, none, western))
                    .getMessage();
            assertTrue(message.contains("(windows-1252) cannot write and there is no ProgramData"), message);
        }
    }
}
