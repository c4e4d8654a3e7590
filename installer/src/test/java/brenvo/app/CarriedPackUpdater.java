package brenvo.app;

import org.junit.jupiter.api.Assumptions;

/** Whole installs need the pack updater the archive carries, there once the installer's parts were built. */
final class CarriedPackUpdater {
    private CarriedPackUpdater() {}

    /** Skips the calling test class when the pack updater is not carried. */
    static void assume() {
        Assumptions.assumeTrue(
                CarriedPackUpdater.class.getResource("/unsup/jar") != null,
                "no carried pack updater: run scripts/build-installer-parts.sh");
    }
}
