package brenvo.installer;

import brenvo.util.OperatingSystem;
import java.nio.file.Path;
import java.util.Optional;

/**
 * What launcher discovery reads from the machine: the operating system, the
 * user's home directory and the APPDATA variable. Passed in, so discovery can be
 * run against a sandbox home for any system.
 */
public record HostEnvironment(OperatingSystem os, Path home, Optional<Path> appData) {
    /** This process's view: "." when the runtime reports no home directory. */
    public static HostEnvironment current() {
        String home = System.getProperty("user.home");
        String appData = System.getenv("APPDATA");
        return new HostEnvironment(
                OperatingSystem.CURRENT,
                Path.of(home == null || home.isEmpty() ? "." : home),
                appData == null || appData.isEmpty() ? Optional.empty() : Optional.of(Path.of(appData)));
    }
}
