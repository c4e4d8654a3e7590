package brenvo.app;

import brenvo.installer.Launcher;
import brenvo.meta.ServiceSettings;
import brenvo.model.AgentConfig;
import java.awt.Window;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import javax.swing.SwingUtilities;

/**
 * One application in the test's process: real windows, a stand-in handler for every
 * launcher kind, and an exit that records the status instead of ending the process.
 */
final class AppHarness implements AutoCloseable {
    final CompletableFuture<Integer> exitStatus = new CompletableFuture<>();
    final App app;
    private final Thread main;

    AppHarness(
            List<Launcher> launchers,
            AgentConfig preset,
            boolean updateMode,
            boolean launcherOpen,
            StandInHandler handler) {
        AppEnvironment environment = new AppEnvironment(
                ServiceSettings.defaults(), List::of, type -> handler, () -> launcherOpen, exitStatus::complete);
        app = new App(Optional.of(launchers), Optional.of(preset), updateMode, environment);
        // start() stays on its thread while a start-up dialog is open, as on the main thread.
        main = Thread.ofPlatform().name("main-under-test").start(app::start);
    }

    int awaitExit() throws Exception {
        return exitStatus.get(20, TimeUnit.SECONDS);
    }

    @Override
    public void close() throws Exception {
        InstallerGui.disposeAll();
        disposeShowingWindows();
        main.join(5_000);
        app.shutdownNow();
        // On a loaded machine start() may still have been building its window during the first
        // pass; whatever it showed since then goes too.
        disposeShowingWindows();
    }

    /**
     * A box or dialog a failed test left open would lie over the next test's window, which is
     * centred on the same spot, and take its clicks.
     */
    private static void disposeShowingWindows() throws Exception {
        SwingUtilities.invokeAndWait(() -> {
            for (Window window : Window.getWindows()) {
                if (window.isShowing()) {
                    window.dispose();
                }
            }
        });
    }
}
