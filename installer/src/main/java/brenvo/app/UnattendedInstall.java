package brenvo.app;

import brenvo.installer.Launcher;
import brenvo.model.AgentConfig;
import brenvo.util.HandledFailures;
import brenvo.util.Lang;
import java.io.PrintStream;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;

/** {@code --install}: what the window's Install button does, with one line per step on standard output. */
final class UnattendedInstall {
    private static final Logger LOGGER = LoggerFactory.getLogger("Velmora Installer");
    private static final long INSTALL_LIMIT_MINUTES = 30;

    /** The terminal gets one line per failure; the stack trace goes into a file. */
    private final FailureLog failures = new FailureLog();

    private final AppEnvironment environment;
    private final PrintStream out;
    private final PrintStream err;

    UnattendedInstall(AppEnvironment environment, PrintStream out, PrintStream err) {
        this.environment = environment;
        this.out = out;
        this.err = err;
    }

    int run(UnattendedOptions options) throws UnattendedRefusal {
        Launcher launcher = LauncherArgument.resolve(options.launcher().orElseThrow(), environment);
        App app = new App(Optional.of(List.of(launcher)), options.agentConfig(), false, environment);
        try {
            options.profileName()
                    .ifPresent(name -> app.updatePresetAgentConfig(
                            config -> config.withInstallName(AgentConfig.installIdFromDisplayName(name), name)));
            LOGGER.info("Selected launcher {}, installing without a window", launcher);
            out.println(Lang.get("window.installer.message.installingto", launcher));
            out.flush();

            // The same refresh the window waits for before it installs.
            LOGGER.info("Updating preset agent config to use latest subchannel...");
            AgentConfig config;
            try {
                config = app.refreshPresetAgentConfig().get(INSTALL_LIMIT_MINUTES, TimeUnit.MINUTES);
            } catch (ExecutionException | TimeoutException e) {
                failures.error(LOGGER, "Error in install", e);
                err.println(Lang.get("error.installing.title") + ": could not get the latest subchannel: "
                        + Failures.describeWithCauses(e));
                return 1;
            }
            LOGGER.info("Preset agent config update complete, let's install!");

            ConsoleFramework framework = new ConsoleFramework(app, environment.launcherOpen(), options.yes(), out);
            CompletableFuture<Void> result =
                    environment.handlers().apply(launcher.launcherType()).install(config, launcher.path(), framework);
            try {
                result.get(INSTALL_LIMIT_MINUTES, TimeUnit.MINUTES);
            } catch (ExecutionException | CancellationException | TimeoutException e) {
                if (Failures.isCancellation(e)) {
                    HandledFailures.log(LOGGER, Level.INFO, "Install cancelled: the launcher is open", e);
                    err.println(Unattended.launcherOpenMessage());
                    return 2;
                }
                failures.error(LOGGER, "Error in install", e);
                err.println(Lang.get("error.installing.title") + ": " + Failures.describeWithCauses(e));
                return 1;
            }
            LOGGER.info("Install done");
            out.println(Lang.get("dialog.installed.message"));
            out.flush();
            return 0;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            err.println("error: interrupted");
            return 1;
        } finally {
            app.shutdownNow();
        }
    }
}
