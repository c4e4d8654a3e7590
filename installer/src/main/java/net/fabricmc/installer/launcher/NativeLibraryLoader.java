package net.fabricmc.installer.launcher;

import brenvo.util.CommandLineCodePage;
import brenvo.util.HandledFailures;
import brenvo.util.OperatingSystem;
import brenvo.util.WindowsShortFolder;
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
            System.load(loadablePath(copyToTemp(resource.get()).toAbsolutePath()));
            loaded = true;
            return true;
        } catch (Exception | LinkageError e) {
            HandledFailures.log(LOGGER, Level.ERROR, "Failed to load natives", e);
            return false;
        }
    }

    /**
     * Java gives Windows a library's path in the ANSI code page, so a temporary folder under a user
     * name it cannot write (Cyrillic on a Western system) is named by its short form instead.
     */
    static String loadablePath(Path library) throws IOException {
        String path = library.toString();
        Charset codePage = CommandLineCodePage.current();
        if (OperatingSystem.CURRENT != OperatingSystem.WINDOWS
                || codePage.newEncoder().canEncode(path)) {
            return path;
        }
        Path shortFolder = WindowsShortFolder.of(library.getParent(), codePage)
                .orElseThrow(() -> new IOException("The temporary folder " + library.getParent()
                        + " has characters that this Windows' code page (" + codePage.name()
                        + ") cannot write and no short (8.3) name, so the launcher-open test cannot be loaded"));
        return shortFolder.resolve(library.getFileName()).toString();
    }

    Path copyToTemp(String name) throws IOException {
        try (InputStream in = classLoader.getResourceAsStream(name)) {
            if (in == null) {
                throw new IOException("Could not load: " + name);
            }
            String suffix = name.substring(name.lastIndexOf('.'));
            Path copy = Files.createTempFile(TEMP_PREFIX, suffix);
            copy.toFile().deleteOnExit();
            Files.copy(in, copy, StandardCopyOption.REPLACE_EXISTING);
            return copy;
        }
    }
}
