package brenvo.app;

import brenvo.installer.InstalledPack;
import brenvo.installer.Launcher;
import brenvo.installer.LauncherHandler;
import brenvo.installer.LauncherType;
import brenvo.installer.PackRemoval;
import java.io.IOException;
import java.io.PrintStream;
import java.util.List;
import java.util.Optional;
import java.util.stream.Collectors;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** {@code --uninstall}: removes what an installation wrote into one launcher, and nothing else. */
final class UnattendedUninstall {
    private static final Logger LOGGER = LoggerFactory.getLogger("Velmora Installer");
    /** The terminal gets one line per failure; the stack trace goes into a file. */
    private final FailureLog failures = new FailureLog();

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
        String installName = chooseInstallation(options, handler.findInstallations(launcher.path()), launcher);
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
            failures.error(LOGGER, "Error in uninstall", e);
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

    /**
     * The installation to remove. Without a name: the one installation of the pack in the
     * launcher, whatever its name; with several, none is guessed. A name that is not
     * installed while others are is a mistake, not "nothing to remove". With none installed,
     * the name (or the preset's) still clears what an interrupted installation left.
     */
    private static String chooseInstallation(UnattendedOptions options, List<InstalledPack> found, Launcher launcher)
            throws UnattendedRefusal {
        Optional<String> named = options.installName();
        if (found.isEmpty()) {
            return named.orElse(App.DEFAULT_AGENT_CONFIG.installName());
        }
        if (named.isEmpty()) {
            if (found.size() == 1) {
                return found.get(0).installName();
            }
            throw new UnattendedRefusal(launcher + " holds " + found.size() + " installations of the modpack: "
                    + names(found) + "; say which with --profile-name. Nothing was changed.");
        }
        if (found.stream().noneMatch(pack -> pack.installName().equals(named.get()))) {
            throw new UnattendedRefusal("no installation named " + named.get() + " in " + launcher
                    + "; installed there: " + names(found) + ". Nothing was changed.");
        }
        return named.get();
    }

    private static String names(List<InstalledPack> found) {
        return found.stream()
                .map(pack -> pack.installName() + " (\"" + pack.shownName() + "\")")
                .collect(Collectors.joining(", "));
    }
}
