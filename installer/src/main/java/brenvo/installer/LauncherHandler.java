package brenvo.installer;

import brenvo.model.AgentConfig;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;

/** What every launcher kind offers: where it may live, whether it lives there, and installing into it. */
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
