package brenvo.app;

import brenvo.installer.AppFramework;
import brenvo.installer.ForwardingExecutorService;
import brenvo.installer.InstalledPack;
import brenvo.installer.Launcher;
import brenvo.meta.AgentMeta;
import brenvo.meta.FabricMeta;
import brenvo.meta.MetaHttpClient;
import brenvo.meta.PrismMeta;
import brenvo.meta.UpdateMeta;
import brenvo.model.AgentConfig;
import brenvo.model.SubchannelNames;
import brenvo.model.UpdateOrder;
import brenvo.util.HandledFailures;
import brenvo.util.JsonUtil;
import brenvo.util.Lang;
import brenvo.util.OperatingSystem;
import brenvo.util.Verifier;
import java.awt.GraphicsEnvironment;
import java.awt.SplashScreen;
import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.net.http.HttpClient;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.UnaryOperator;
import java.util.stream.Stream;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;

/**
 * The installer application: reads the command line, owns the executor and the
 * metadata services for the life of the process, opens the window of its mode, and
 * is the framework the launcher handlers work through.
 */
public final class App extends ForwardingExecutorService implements AppFramework {
    private static final Logger LOGGER = LoggerFactory.getLogger("Velmora Installer");
    private static final String DEFAULT_AGENT_CONFIG_RESOURCE = "/default_agent_config.json";

    /** The preset configuration the archive carries; the application cannot start without it. */
    public static final AgentConfig DEFAULT_AGENT_CONFIG = readDefaultAgentConfig();

    /** The one instance, published at the end of its construction. */
    public static volatile App APP;

    private final AppEnvironment environment;
    private final ExecutorService executor;
    private final HttpClient httpClient;
    private final FabricMeta fabricMeta;
    private final AgentMeta agentMeta;
    private final UpdateMeta updateMeta;

    public final List<Launcher> launcherInstalls;
    /** Written by the selection dialog on the event thread, read by the worker that installs. */
    public volatile Launcher selectedLauncher;
    /**
     * Replaced whole by the configuration refresh (on a worker) and by the settings dialog (on the
     * event thread), each in one atomic read-modify-write, so neither change overwrites the other.
     */
    private final AtomicReference<AgentConfig> presetAgentConfig;

    public final boolean updateMode;
    private volatile CompletableFuture<AgentConfig> updatedAgentConfigFuture;

    public App(
            Optional<List<Launcher>> launchers,
            Optional<AgentConfig> agentConfig,
            boolean updateMode,
            AppEnvironment environment) {
        this.environment = environment;
        this.launcherInstalls = List.copyOf(launchers.orElseGet(environment.discovery()));
        this.presetAgentConfig = new AtomicReference<>(
                agentConfig.isPresent()
                        ? agentConfig.get()
                        : environment.services().applyTo(DEFAULT_AGENT_CONFIG));
        // A new virtual thread per task, named so that every log line says which worker wrote it.
        this.executor = Executors.newThreadPerTaskExecutor(
                Thread.ofVirtual().name("installer-worker-", 0).factory());
        // One client for every service, built in the background once the first window has painted.
        this.httpClient = new BackgroundHttpClient(
                FirstPaint.stage(), () -> MetaHttpClient.create(environment.services(), executor), executor);
        this.fabricMeta = new FabricMeta(httpClient, environment.services().fabricMetaServers(), executor);
        this.agentMeta = new AgentMeta(environment.scratch());
        this.updateMeta = new UpdateMeta(
                httpClient,
                presetAgentConfig().subchannelInfo().updateUriPrefix(),
                executor,
                environment.updateOptions());
        this.updateMode = updateMode;
        if (presetAgentConfig().subchannelInfo().publicKey().isEmpty()) {
            LOGGER.warn(
                    "This installer trusts no update key: whatever the update service at {} offers is installed "
                            + "unchecked. A release is built with UPDATE_PUBLIC_KEY.",
                    presetAgentConfig().subchannelInfo().updateUriPrefix());
        }
        APP = this;
    }

    public static void main(String[] args) throws InterruptedException {
        if (Help.isRequested(args)) {
            closeSplash();
            System.out.print(Help.text());
            return;
        }
        LOGGER.info("Velmora Installer starting");
        // The mode word of the argument rules wins: the agent's updater command line stays the
        // updater's whatever else it holds.
        if (!CommandLine.asksForUpdaterMode(args) && Unattended.isRequested(args)) {
            // No window and no display: nothing of the windowing toolkit is touched on this path,
            // but the splash picture that Java's launcher put up on a display is taken down.
            closeSplash();
            System.exit(Unattended.run(args, AppEnvironment.real(), System.out, System.err));
            return;
        }
        InstallerGui.prepare();
        App app;
        try {
            CommandLine commandLine = CommandLine.read(args, LOGGER);
            app = new App(
                    commandLine.launchers(), commandLine.agentConfig(), commandLine.update(), AppEnvironment.real());
            app.start();
        } catch (RuntimeException e) {
            // The windowing toolkit's threads would keep the process alive after a thrown failure.
            LOGGER.error("Start-up failed", e);
            System.exit(1);
            return;
        }
        // Nothing shuts the executor down: the process ends through the exits of its windows and results.
        app.executor.awaitTermination(Long.MAX_VALUE, TimeUnit.DAYS);
    }

    /** The archive's splash picture, when Java's launcher showed one, closed; no window opens to close it. */
    private static void closeSplash() {
        // Without a display no splash can be up; asking the toolkit would load it for nothing.
        boolean noDisplay = OperatingSystem.CURRENT == OperatingSystem.LINUX
                && System.getenv("DISPLAY") == null
                && System.getenv("WAYLAND_DISPLAY") == null;
        if (Boolean.getBoolean("java.awt.headless") || noDisplay) {
            return;
        }
        if (GraphicsEnvironment.isHeadless()) {
            return;
        }
        SplashScreen splash = SplashScreen.getSplashScreen();
        if (splash != null) {
            splash.close();
        }
    }

    /**
     * Desktop set-up, then the window of the mode.
     *
     * @throws IllegalStateException "No launchers found!" after the dialog that says so
     */
    public void start() {
        InstallerGui.start();
        if (launcherInstalls.isEmpty()) {
            InstallerGui.error(Lang.get("error.nolaunchers.title"), Lang.get("error.nolaunchers.message"));
            throw new IllegalStateException("No launchers found!");
        }
        if (updateMode) {
            if (!selectLauncher()) {
                return;
            }
            LOGGER.info("Selected launcher {}, going to open updater form", selectedLauncher);
            InstallerGui.openUpdaterForm();
        } else {
            LOGGER.info("Updating preset agent config to use latest subchannel...");
            updatedAgentConfigFuture = refreshPresetAgentConfig();
            if (!selectLauncher()) {
                return;
            }
            LOGGER.info("Selected launcher {}, going to open installer form", selectedLauncher);
            InstallerGui.openInstallerForm();
        }
    }

    /** Chooses the launcher: the only one, or the user's choice; false when the process is to end. */
    private boolean selectLauncher() {
        if (launcherInstalls.size() == 1) {
            LOGGER.info("Automatically selecting install {}", launcherInstalls.get(0));
            selectedLauncher = launcherInstalls.get(0);
        }
        if (selectedLauncher == null) {
            LOGGER.info("Asking user for launcher selection");
            InstallerGui.openLauncherSelection();
        }
        if (selectedLauncher == null) {
            LOGGER.info("User selected no launcher, closing");
            exit(0);
            return false;
        }
        return true;
    }

    /** The configuration to install, as it is now. */
    public AgentConfig presetAgentConfig() {
        return presetAgentConfig.get();
    }

    /**
     * Replaces the configuration to install by {@code change} of its current value, atomically:
     * a change made meanwhile by another thread is never lost. {@code change} may run more than
     * once and must do nothing but compute the new value.
     */
    public AgentConfig updatePresetAgentConfig(UnaryOperator<AgentConfig> change) {
        return presetAgentConfig.updateAndGet(change);
    }

    /**
     * Moves the preset configuration to the latest subchannel. Only the subchannel is
     * replaced, in one atomic update, so a name set in the settings dialog meanwhile survives.
     * Started at once, its first request is sent once the first window has painted: the
     * request's set-up is not what the player waits to see.
     */
    CompletableFuture<AgentConfig> refreshPresetAgentConfig() {
        return FirstPaint.stage()
                .toCompletableFuture()
                .thenComposeAsync(
                        painted -> {
                            // The agent descriptor waits for nothing the refresh fetches: ask for it beside the
                            // subchannel name, so the installation after the refresh finds it there.
                            updateMeta.prefetchAgent(presetAgentConfig()
                                    .subchannelInfo()
                                    .publicKey()
                                    .isPresent());
                            return updateMeta.getLatestSubchannel();
                        },
                        executor)
                .thenComposeAsync(
                        latest -> {
                            Optional<Verifier> verifier = Verifier.create(
                                    presetAgentConfig().subchannelInfo().publicKey());
                            LOGGER.info(
                                    "Latest subchannel is {}, getting info for it...", SubchannelNames.shown(latest));
                            return updateMeta
                                    .getSubchannelInfo(latest, verifier)
                                    .thenApplyAsync(
                                            info -> {
                                                AgentConfig updated = updatePresetAgentConfig(current -> {
                                                    UpdateOrder.checkMove(current, latest, info);
                                                    return current.withSubchannel(latest, info);
                                                });
                                                LOGGER.info("Updated preset agent config.");
                                                return updated;
                                            },
                                            executor);
                        },
                        executor);
    }

    /**
     * The installations of the pack the launcher holds now, read on a worker once the first window
     * has painted: the installer window shows what an installation would go over.
     */
    CompletableFuture<List<InstalledPack>> installationsIn(Launcher launcher) {
        return FirstPaint.stage()
                .toCompletableFuture()
                .thenApplyAsync(
                        painted -> environment
                                .handlers()
                                .apply(launcher.launcherType())
                                .findInstallations(launcher.path()),
                        executor);
    }

    /** The Install button, on the event thread: marks the window as installing, then installs from a worker. */
    public void install() {
        InstallerGui.startInstalling();
        // A slow or silent update service must not freeze the window: the wait runs on a worker.
        executor.execute(this::installAfterRefresh);
    }

    /** On a worker: waits for the configuration refresh, then hands over to the handler. */
    private void installAfterRefresh() {
        CompletableFuture<AgentConfig> refresh = updatedAgentConfigFuture;
        if (refresh != null) {
            LOGGER.info("Waiting for preset agent config update to complete before installing...");
            try {
                refresh.join();
            } catch (CompletionException | java.util.concurrent.CancellationException e) {
                // Without a configuration there is nothing to install: say why, as for any failed installation.
                handleCompletion(
                        CompletableFuture.failedFuture(Failures.unwrap(e)),
                        "error.installing.title",
                        "error.installing.message",
                        InstallerGui::doneInstall);
                return;
            }
            LOGGER.info("Preset agent config update complete, let's install!");
        }
        handleCompletion(runHandler(), "error.installing.title", "error.installing.message", InstallerGui::doneInstall);
    }

    /** The Update button, on the event thread. */
    public void update() {
        InstallerGui.startInstalling();
        handleCompletion(runHandler(), "error.updating.title", "error.updating.message", InstallerGui::doneUpdate);
    }

    private CompletableFuture<Void> runHandler() {
        Launcher launcher = selectedLauncher;
        try {
            return environment
                    .handlers()
                    .apply(launcher.launcherType())
                    .install(presetAgentConfig(), launcher.path(), this);
        } catch (RuntimeException e) {
            return CompletableFuture.failedFuture(e);
        }
    }

    /**
     * One rule for both buttons, run on a worker thread when the result completes:
     * cancelled ends with 2 and no box; failed shows the error box, then 1; done shows
     * the done box, then 0.
     */
    private void handleCompletion(
            CompletableFuture<Void> result, String titleKey, String messageKey, Runnable doneAction) {
        result.whenCompleteAsync(
                (ignored, failure) -> {
                    if (failure != null && Failures.isCancellation(failure)) {
                        HandledFailures.log(LOGGER, Level.INFO, "Install cancelled by user", failure);
                        exit(2);
                    } else if (failure != null) {
                        LOGGER.error("Error in install", failure);
                        InstallerGui.error(Lang.get(titleKey), Lang.get(messageKey) + Failures.describe(failure));
                        exit(1);
                    } else {
                        LOGGER.info("Install done");
                        doneAction.run();
                        exit(0);
                    }
                },
                executor);
    }

    /** Ends the process (or, in tests, records the status). */
    public void exit(int status) {
        environment.exit().exit(status);
    }

    // --- AppFramework: what the engine works through ---

    @Override
    public FabricMeta fabricMeta() {
        return fabricMeta;
    }

    @Override
    public AgentMeta agentMeta() {
        return agentMeta;
    }

    @Override
    public UpdateMeta updateMeta() {
        return updateMeta;
    }

    @Override
    public PrismMeta makePrismMeta(Optional<String> override) {
        return new PrismMeta(
                httpClient,
                Stream.concat(
                                override.stream(),
                                Stream.of(environment.services().prismMetaServer()))
                        .toList(),
                executor);
    }

    /** True at once when the launcher is closed; otherwise the user's answer to the OK/Cancel question. */
    @Override
    public boolean checkLauncherIsntRunning() {
        if (!environment.launcherOpen().getAsBoolean()) {
            return true;
        }
        LOGGER.warn("Launcher is open, going to ask user if they want to proceed");
        return InstallerGui.askOkCancel(Lang.get("dialog.launcheropen.message"), Lang.get("dialog.launcheropen.title"));
    }

    @Override
    public Task start(String titleKey) {
        return new TaskImpl(titleKey)
                .setOnUpdate(InstallerGui::setProgressBar)
                .setOnClose(InstallerGui::clearProgress)
                .setMessageSetter(InstallerGui::setProgressMessage);
    }

    /** Logs title and message joined without a separator; shows nothing. */
    @Override
    public void error(String title, String message, Throwable cause) {
        String text = (title == null ? "" : title) + (message == null ? "" : message);
        if (cause == null) {
            LOGGER.error(text);
        } else {
            LOGGER.error(text, cause);
        }
    }

    @Override
    protected ExecutorService delegate() {
        return executor;
    }

    private static AgentConfig readDefaultAgentConfig() {
        try (InputStream in = App.class.getResourceAsStream(DEFAULT_AGENT_CONFIG_RESOURCE)) {
            if (in == null) {
                throw new IllegalStateException("Missing resource " + DEFAULT_AGENT_CONFIG_RESOURCE);
            }
            return AgentConfig.parseJson(JsonUtil.read(new String(in.readAllBytes(), StandardCharsets.UTF_8)));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
