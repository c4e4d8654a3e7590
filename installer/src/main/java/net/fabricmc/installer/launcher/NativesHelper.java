package net.fabricmc.installer.launcher;

import brenvo.util.OperatingSystem;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** Platform ids and the loading of the launcher-open library for this platform. */
public final class NativesHelper {
    private static final Logger LOGGER = LoggerFactory.getLogger(NativesHelper.class);

    /** This process's platform key: system name, "-", the runtime's architecture name lower-cased. */
    public static final String OS_ID = platformKey(OperatingSystem.CURRENT, System.getProperty("os.arch", ""));

    /** The platforms that have a launcher-open library, and its archive entry. */
    public static final Map<String, String> NATIVES_MAP = Map.of(
            "windows-aarch64", "natives/windows-ARM64.dll",
            "windows-win32", "natives/windows-Win32.dll",
            "windows-amd64", "natives/windows-x64.dll",
            "macos-x86_64", "natives/macos-x86_64_arm64.dylib",
            "macos-aarch64", "natives/macos-x86_64_arm64.dylib");

    static {
        LOGGER.info("OS_ID: {}", OS_ID);
    }

    private static final NativeLibraryLoader LOADER =
            new NativeLibraryLoader(Optional.ofNullable(NATIVES_MAP.get(OS_ID)), NativesHelper.class.getClassLoader());

    private NativesHelper() {}

    /** True when the launcher-open test exists for this platform and its library is loaded. */
    public static boolean loadSafelyIfCompatible() {
        return LOADER.loadSafely();
    }

    /** The platform id the pack updater's flavours use, for this process. */
    public static String getNormalisedOsId() {
        return normalisedOsId(OperatingSystem.CURRENT, System.getProperty("os.arch", ""));
    }

    static String platformKey(OperatingSystem os, String arch) {
        return os.name().toLowerCase(Locale.ROOT) + "-" + arch.toLowerCase(Locale.ROOT);
    }

    static String normalisedOsId(OperatingSystem os, String arch) {
        String normalised = switch (arch.toLowerCase(Locale.ROOT)) {
            case "amd64", "x86" -> "x86_64";
            case "arm64" -> "aarch64";
            default -> arch.toLowerCase(Locale.ROOT);
        };
        return os.name().toLowerCase(Locale.ROOT) + "-" + normalised;
    }
}
