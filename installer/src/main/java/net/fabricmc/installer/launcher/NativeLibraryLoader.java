package net.fabricmc.installer.launcher;

import brenvo.util.CommandLineCodePage;
import brenvo.util.HandledFailures;
import brenvo.util.OperatingSystem;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.Optional;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;

/**
 * Loads one native library carried in the archive: copied to a temporary file
 * first, because a library inside an archive cannot be loaded, and loaded at
 * most once per process.
 */
final class NativeLibraryLoader {
    private static final Logger LOGGER = LoggerFactory.getLogger(NativesHelper.class);
    static final String TEMP_PREFIX = "fabric-installer-native";

    private final Optional<String> resource;
    private final ClassLoader classLoader;
    // Unguarded: the test runs from one installation job at a time.
    private volatile boolean loaded;

    NativeLibraryLoader(Optional<String> resource, ClassLoader classLoader) {
        this.resource = resource;
        this.classLoader = classLoader;
    }

    /** True when the library is loaded; false when there is none for this platform or loading failed. */
    boolean loadSafely() {
        if (resource.isEmpty()) {
            return false;
        }
        if (loaded) {
            return true;
        }
        try {
            System.load(copyToTemp(resource.get()).toAbsolutePath().toString());
            loaded = true;
            return true;
        } catch (Exception | LinkageError e) {
            HandledFailures.log(LOGGER, Level.ERROR, "Failed to load natives", e);
            return false;
        }
    }

    /**
     * The folder the copy is loaded from. Java hands a library's path to Windows in the ANSI code
     * page, and only after turning every short (8.3) name in it into the long one, so a temporary
     * folder under a user name that code page cannot write (Cyrillic on a Western system) cannot
     * hold the library under any name. Then the copy goes to a new folder of its own under
     * ProgramData, where every user may make one and only its maker may change what it holds.
     */
    static Path loadableFolder(OperatingSystem os, Path temp, Optional<String> programData, Charset codePage)
            throws IOException {
        if (os != OperatingSystem.WINDOWS
                || codePage.newEncoder().canEncode(temp.toAbsolutePath().toString())) {
            return temp;
        }
        Optional<Path> shared = programData
                .filter(codePage.newEncoder()::canEncode)
                .map(Path::of)
                .filter(Files::isDirectory);
        if (shared.isEmpty()) {
            throw new IOException("The temporary folder " + temp + " has characters that this Windows' code page ("
                    + codePage.name() + ") cannot write and there is no ProgramData folder to use instead,"
                    + " so the launcher-open test cannot be loaded");
        }
        Path folder = Files.createTempDirectory(shared.get(), TEMP_PREFIX);
        folder.toFile().deleteOnExit();
        return folder;
    }

    Path copyToTemp(String name) throws IOException {
        try (InputStream in = classLoader.getResourceAsStream(name)) {
            if (in == null) {
                throw new IOException("Could not load: " + name);
            }
            String suffix = name.substring(name.lastIndexOf('.'));
            Path folder = loadableFolder(
                    OperatingSystem.CURRENT,
                    Path.of(System.getProperty("java.io.tmpdir")),
                    Optional.ofNullable(System.getenv("ProgramData")),
                    CommandLineCodePage.current());
            Path copy = Files.createTempFile(folder, TEMP_PREFIX, suffix);
            copy.toFile().deleteOnExit();
            Files.copy(in, copy, StandardCopyOption.REPLACE_EXISTING);
            return copy;
        }
    }
}
