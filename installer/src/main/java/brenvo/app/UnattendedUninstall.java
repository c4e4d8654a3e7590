package brenvo.app;

import brenvo.installer.Launcher;
import brenvo.installer.LauncherHandler;
import brenvo.installer.LauncherType;
import brenvo.installer.PackRemoval;
import java.io.IOException;
import java.io.PrintStream;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** {@code --uninstall}: removes what an installation wrote into one launcher, and nothing else. */
final class UnattendedUninstall {
    private static final Logger LOGGER = LoggerFactory.getLogger("Velmora Installer");

    private final AppEnvironment environment;
    private final PrintStream out;
    private final PrintStream err;

    UnattendedUninstall(AppEnvironment environment, PrintStream out, PrintStream err) {
        this.environment = environment;
        this.out = out;
        this.err = err;
    }

    int run(UnattendedOptions options) throws UnattendedRefusal {
        Launcher launcher = LauncherArgument.resolve(options.launcher().orElseThrow(), environment);
        LauncherHandler handler = environment.handlers().apply(launcher.launcherType());
        String installName = options.installName().orElse(App.DEFAULT_AGENT_CONFIG.installName());
        boolean official = launcher.launcherType() != LauncherType.PRISM;
        if (official && environment.launcherOpen().getAsBoolean()) {
            if (!options.yes()) {
                LOGGER.warn("Launcher is open and --yes was not given, not going on");
                err.println(Unattended.launcherOpenMessage());
                return 2;
            }
            LOGGER.warn("Launcher is open, going on as --yes was given");
        }
        out.println("Removing " + installName + " from " + launcher);
        PackRemoval removal;
        try {
            removal = handler.remove(launcher.path(), installName);
        } catch (IOException | RuntimeException e) {
            LOGGER.error("Error in uninstall", e);
            err.println("Problem uninstalling modpack: " + Failures.describeWithCauses(e));
            return 1;
        }
        if (removal.foundNothing()) {
            out.println("Nothing to remove: no installation named " + installName + " in " + launcher);
            removal.kept().forEach(what -> out.println("Kept " + what + " (not written by the installer)"));
            return 0;
        }
        removal.removed().forEach(what -> out.println("Removed " + what));
        removal.kept().forEach(what -> out.println("Kept " + what + " (not written by the installer)"));
        out.println("The modpack has been uninstalled.");
        out.flush();
        return 0;
    }
}
