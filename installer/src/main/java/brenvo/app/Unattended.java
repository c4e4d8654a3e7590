package brenvo.app;

import brenvo.util.Lang;
import java.io.PrintStream;

/**
 * Installing, removing and reporting without a window, for admins and scripts:
 * {@code --install}, {@code --uninstall} and {@code --status}. Runs the same handlers
 * and the same configuration refresh as the window; touches nothing of the windowing
 * toolkit, so a headless runtime without a display serves. Exit status 0 done, 1 failed
 * (the reason on standard error), 2 the official launcher is open and --yes was not given.
 */
final class Unattended {

    private Unattended() {}

    /** True when the command line asks for one of the modes without a window. */
    static boolean isRequested(String[] args) {
        return UnattendedOptions.isRequested(args);
    }

    /** Runs the mode the command line asks for and answers the exit status. */
    static int run(String[] args, AppEnvironment environment, PrintStream out, PrintStream err) {
        UnattendedOptions options;
        try {
            options = UnattendedOptions.read(args);
        } catch (UnattendedRefusal e) {
            err.println("error: " + e.getMessage());
            err.println(UnattendedOptions.USAGE);
            return 1;
        }
        try {
            return switch (options.mode()) {
                case INSTALL -> new UnattendedInstall(environment, out, err).run(options);
                case UNINSTALL -> new UnattendedUninstall(environment, out, err).run(options);
                case STATUS -> new UnattendedStatus(environment, out).run(options);
            };
        } catch (UnattendedRefusal e) {
            err.println("error: " + e.getMessage());
            return 1;
        }
    }

    static String launcherOpenMessage() {
        return Lang.get("dialog.launcheropen.message") + " Or add --yes to go on while it is open.";
    }
}
