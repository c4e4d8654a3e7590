package brenvo.app;

import brenvo.installer.AppFramework;
import brenvo.installer.ForwardingExecutorService;
import brenvo.meta.AgentMeta;
import brenvo.meta.FabricMeta;
import brenvo.meta.PrismMeta;
import brenvo.meta.UpdateMeta;
import brenvo.util.Lang;
import java.io.PrintStream;
import java.util.Optional;
import java.util.concurrent.ExecutorService;
import java.util.function.BooleanSupplier;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * The framework for installing without a window: the application's executor and
 * services, each progress step's text as one line on standard output, and the
 * launcher-open question answered by the command line instead of a dialog.
 */
final class ConsoleFramework extends ForwardingExecutorService implements AppFramework {
    private static final Logger LOGGER = LoggerFactory.getLogger("Velmora Installer");

    private final App app;
    private final BooleanSupplier launcherOpen;
    private final boolean goOnWhileOpen;
    private final PrintStream out;

    ConsoleFramework(App app, BooleanSupplier launcherOpen, boolean goOnWhileOpen, PrintStream out) {
        this.app = app;
        this.launcherOpen = launcherOpen;
        this.goOnWhileOpen = goOnWhileOpen;
        this.out = out;
    }

    @Override
    public FabricMeta fabricMeta() {
        return app.fabricMeta();
    }

    @Override
    public AgentMeta agentMeta() {
        return app.agentMeta();
    }

    @Override
    public UpdateMeta updateMeta() {
        return app.updateMeta();
    }

    @Override
    public PrismMeta makePrismMeta(Optional<String> override) {
        return app.makePrismMeta(override);
    }

    /** Closed: go on. Open: go on only when the command line said so (--yes). */
    @Override
    public boolean checkLauncherIsntRunning() {
        if (!launcherOpen.getAsBoolean()) {
            return true;
        }
        if (goOnWhileOpen) {
            LOGGER.warn("Launcher is open, going on as --yes was given");
            return true;
        }
        LOGGER.warn("Launcher is open and --yes was not given, not going on");
        return false;
    }

    @Override
    public Task start(String titleKey) {
        return new TaskImpl(titleKey).setMessageSetter((key, args) -> {
            synchronized (out) {
                out.println(Lang.get(key, args));
                out.flush();
            }
        });
    }

    @Override
    public void error(String title, String message, Throwable cause) {
        app.error(title, message, cause);
    }

    @Override
    protected ExecutorService delegate() {
        return app;
    }
}
