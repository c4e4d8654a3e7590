package brenvo.installer;

import brenvo.model.AgentConfig;
import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;

/**
 * What every launcher kind offers: where it may live, whether it lives there, installing into it,
 * and finding and removing what an installation wrote there.
 */
public interface LauncherHandler {
    /** Candidate launcher roots for this process's machine, in the order tried; not tested for existence. */
    default List<Path> potentialLauncherPaths() {
        return potentialLauncherPaths(HostEnvironment.current());
    }

    /** Candidate launcher roots on the given machine, in the order tried. */
    List<Path> potentialLauncherPaths(HostEnvironment environment);

    /** True when an installation of this kind lives in the directory; never fails. */
    boolean doesLauncherExistAt(Path potentialPath);

    /** Installs the pack as one job on {@code app}; the future completes when it has finished or failed. */
    CompletableFuture<Void> install(AgentConfig agentConfig, Path launcherPath, AppFramework app);

    /** Where the files of an installation under {@code installName} live in the launcher. */
    InstallLayout layout(Path launcherPath, String installName);

    /** Every installation of the pack in the launcher; a launcher file that cannot be read counts as none. */
    List<InstalledPack> findInstallations(Path launcherPath);

    /**
     * Removes what an installation under {@code installName} wrote into the launcher, and nothing
     * else: what only matches its name is kept and listed as kept.
     *
     * @throws IllegalArgumentException when {@code installName} is not a usable install name
     * @throws IOException              when a file cannot be removed, or the way to one leaves the
     *                                  launcher root through a link (then nothing is removed)
     */
    PackRemoval remove(Path launcherPath, String installName) throws IOException;

    /** What a folder holds when it is this kind's launcher root, as in "it holds no …". */
    String launcherMarker();

    /** Every installation found on this machine. */
    static List<Launcher> getLaunchers() {
        return getLaunchers(HostEnvironment.current());
    }

    /** Every installation found on the given machine: kinds in order, each kind's candidates in order. */
    static List<Launcher> getLaunchers(HostEnvironment environment) {
        List<Launcher> found = new ArrayList<>();
        for (LauncherType type : LauncherType.values()) {
            for (Path root : type.handler.potentialLauncherPaths(environment)) {
                if (type.handler.doesLauncherExistAt(root)) {
                    found.add(new Launcher(type, root));
                }
            }
        }
        return found;
    }

    /** The installations at {@code dir}, or else at its nearest ancestor that has any. */
    static List<Launcher> getLaunchersForDirectory(Path dir) {
        for (Path current = dir; current != null; current = current.getParent()) {
            List<Launcher> found = new ArrayList<>();
            for (LauncherType type : LauncherType.values()) {
                if (type.handler.doesLauncherExistAt(current)) {
                    found.add(new Launcher(type, current));
                }
            }
            if (!found.isEmpty()) {
                return found;
            }
        }
        return List.of();
    }
}
