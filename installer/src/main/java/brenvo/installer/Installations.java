package brenvo.installer;

import brenvo.installer.prism.PrismInstallations;
import brenvo.installer.vanilla.VanillaInstallations;
import brenvo.installer.vanilla.VanillaLauncherHandler;
import java.io.IOException;
import java.util.List;

/** Finding and removing the pack in a launcher, for each launcher kind. */
public final class Installations {
    private Installations() {}

    /** Every installation of the pack in the launcher; a launcher file that cannot be read counts as none. */
    public static List<InstalledPack> find(Launcher launcher) {
        return switch (launcher.launcherType()) {
            case XBOX, VANILLA -> VanillaInstallations.find(launcher.path(), profilesFile(launcher));
            case PRISM -> PrismInstallations.find(launcher.path());
        };
    }

    /** Removes what an installation under {@code installName} added, and nothing else. */
    public static PackRemoval remove(Launcher launcher, String installName) throws IOException {
        InstallPaths.checkInstallName(installName);
        return switch (launcher.launcherType()) {
            case XBOX, VANILLA -> VanillaInstallations.remove(launcher.path(), profilesFile(launcher), installName);
            case PRISM -> PrismInstallations.remove(launcher.path(), installName);
        };
    }

    private static String profilesFile(Launcher launcher) {
        return ((VanillaLauncherHandler) launcher.launcherType().handler).profilesFileName();
    }
}
