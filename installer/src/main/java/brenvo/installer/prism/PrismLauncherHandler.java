package brenvo.installer.prism;

import brenvo.installer.HostEnvironment;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** Prism Launcher: its data directory in the usual places and in the scoop and flatpak ones. */
public final class PrismLauncherHandler extends AbstractPrismlikeLauncherHandler {
    public PrismLauncherHandler() {
        super("Prism Launcher", "prismlauncher.cfg");
    }

    @Override
    public List<Path> potentialLauncherPaths(HostEnvironment environment) {
        Path home = environment.home();
        return switch (environment.os()) {
            case WINDOWS -> {
                List<Path> paths = new ArrayList<>();
                environment.appData().ifPresent(appData -> paths.add(appData.resolve("PrismLauncher")));
                paths.add(home.resolve("scoop/persist/prismlauncher"));
                yield List.copyOf(paths);
            }
            case MACOS ->
                List.of(home.resolve("Library").resolve("Application Support").resolve("PrismLauncher"));
            case LINUX ->
                List.of(
                        home.resolve(".local/share/PrismLauncher"),
                        home.resolve(".var/app/org.prismlauncher.PrismLauncher/data/PrismLauncher"));
        };
    }
}
