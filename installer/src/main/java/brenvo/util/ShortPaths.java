package brenvo.util;

import java.nio.file.Path;
import java.util.Optional;
import net.fabricmc.installer.launcher.NativesHelper;

/**
 * Short (8.3) forms of Windows paths, from the system through the carried native
 * library; there are none on other systems or when the library cannot be loaded.
 */
public final class ShortPaths {
    private ShortPaths() {}

    /** The system's short form of the existing path {@code path}, when it has one. */
    public static Optional<String> of(Path path) {
        if (OperatingSystem.CURRENT != OperatingSystem.WINDOWS || !NativesHelper.loadSafelyIfCompatible()) {
            return Optional.empty();
        }
        try {
            return Optional.ofNullable(shortPathName(path.toAbsolutePath().toString()));
        } catch (UnsatisfiedLinkError e) {
            return Optional.empty();
        }
    }

    private static native String shortPathName(String path);
}
