package brenvo.util;

import java.util.Locale;

/** The operating system families the installer tells apart. */
public enum OperatingSystem {
    WINDOWS,
    MACOS,
    LINUX;

    /** This machine's system, fixed when the class is first used. */
    public static final OperatingSystem CURRENT = fromName(System.getProperty("os.name", ""));

    /**
     * Classifies an operating-system name as the runtime reports it. The "win" test comes first,
     * so any name containing it counts as Windows.
     */
    public static OperatingSystem fromName(String osName) {
        String name = osName.toLowerCase(Locale.ENGLISH);
        if (name.contains("win")) {
            return WINDOWS;
        }
        if (name.contains("mac")) {
            return MACOS;
        }
        return LINUX;
    }
}
