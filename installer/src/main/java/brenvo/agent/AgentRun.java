package brenvo.agent;

import static brenvo.agent.Agent.LOGGER;
import static velmora.common.FutureFailures.await;

import brenvo.installer.InstallLayout;
import brenvo.installer.Launcher;
import brenvo.installer.LauncherHandler;
import brenvo.meta.UpdateMeta;
import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import brenvo.model.SubchannelNames;
import brenvo.model.UpdateOrder;
import brenvo.util.SelfJarUtil;
import brenvo.util.Verifier;
import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import velmora.common.NetworkFailures;

/**
 * One run of the agent after its log is open: decode the installed configuration, ask the
 * update service for the latest subchannel, then either hand over to the updater or run
 * the pack updater. Every outcome is an {@link Ending}; nothing here ends the process.
 */
final class AgentRun {
    static final String UPDATER_LOG = "brenvo-updater.log";
    static final String SEPARATOR = "=".repeat(40);

    private final Path gameDir;
    private final Agent.Settings settings;

    AgentRun(Path gameDir, Agent.Settings settings) {
        this.gameDir = gameDir;
        this.settings = settings;
    }

    Ending run(String argument) {
        AgentConfig installed;
        try {
            if (argument == null) {
                throw new IllegalArgumentException("No agent argument given");
            }
            installed = AgentConfig.parseB64(argument);
        } catch (RuntimeException e) {
            LOGGER.error(Agent.RERUN_MESSAGE, e);
            LOGGER.error(Agent.RERUN_MESSAGE);
            return Ending.exit(1);
        }
        LOGGER.info("Brenvo Agent starting");
        try (ExecutorService executor = Executors.newVirtualThreadPerTaskExecutor()) {
            Optional<Ending> quit = checkForUpdate(installed, executor);
            if (quit.isPresent()) {
                return quit.get();
            }
        }
        return runPackUpdater(installed);
    }

    /** The update check and any hand-over: nothing when the installed subchannel is current, else the ending. */
    private Optional<Ending> checkForUpdate(AgentConfig installed, ExecutorService executor) {
        try {
            // Building the HTTP client loads the default TLS context, the largest part of the agent's
            // start-up; it runs while the verifier is built on this thread.
            CompletableFuture<UpdateMeta> updateMeta = CompletableFuture.supplyAsync(
                    () -> new UpdateMeta(
                            installed.subchannelInfo().updateUriPrefix(),
                            settings.services(),
                            executor,
                            settings.updateOptions()),
                    executor);
            // A public key that cannot be read fails here, before the service is asked; the run then
            // ends like a failed check, since going on unchecked is what the key is there to prevent.
            Optional<Verifier> verifier =
                    Verifier.create(installed.subchannelInfo().publicKey());
            String latest = await(await(updateMeta).getLatestSubchannel());
            if (latest.equals(installed.subchannelName())) {
                return Optional.empty();
            }
            LOGGER.info(
                    "Latest subchannel ({}) does not match installed ({}), so let's update",
                    SubchannelNames.shown(latest),
                    SubchannelNames.shown(installed.subchannelName()));
            SubchannelInfo latestInfo = await(await(updateMeta).getSubchannelInfo(latest, verifier));
            // A replayed older description, validly signed, must not move the installation back.
            UpdateOrder.checkMove(installed, latest, latestInfo);
            handOver(installed, latest, latestInfo);
            return Optional.of(Ending.exit(0));
        } catch (Exception e) {
            // A failure of the network is named after the fixed text: the address and the cause in plain words.
            Optional<String> network = NetworkFailures.describe(e);
            if (network.isPresent()) {
                LOGGER.error("Couldn't get latest subchannel, quitting: {}", network.get(), e);
            } else {
                LOGGER.error("Couldn't get latest subchannel, quitting", e);
            }
            return Optional.of(Ending.exit(0));
        }
    }

    /** Starts a copy of this archive in updater mode with the new configuration; not waited for. */
    private void handOver(AgentConfig installed, String latest, SubchannelInfo latestInfo)
            throws IOException, SelfJarUtil.CannotAccessJarException {
        AgentConfig updated = installed.withSubchannel(latest, latestInfo);
        List<Launcher> launchers = LauncherHandler.getLaunchersForDirectory(gameDir);
        LOGGER.info(
                "Going to run the updater to update from subchannel {} to {}",
                SubchannelNames.shown(installed.subchannelName()),
                SubchannelNames.shown(latest));
        ProcessBuilder updater = SelfJarUtil.copyAndRunSelf(
                InstallLayout.UPDATER_COPY,
                "--launchers",
                Launcher.toString(launchers),
                "--agent-config",
                updated.toBase64(),
                "--update");
        updater.directory(gameDir.toFile())
                .redirectErrorStream(true)
                .redirectOutput(gameDir.resolve(UPDATER_LOG).toFile())
                .start();
    }

    /** The pack updater in client mode, on the game's own streams, waited for. */
    private Ending runPackUpdater(AgentConfig installed) {
        LOGGER.info("Going to run unsup");
        LOGGER.info(SEPARATOR);
        try {
            Path agentArchive = SelfJarUtil.getThisJarPath();
            Path workingDir = installed.workingDir().map(Path::of).orElse(agentArchive.getParent());
            Process packUpdater = SelfJarUtil.runJarBuilder(
                            agentArchive.resolveSibling(InstallLayout.PACK_UPDATER), List.of(), "client")
                    .directory(workingDir.toFile())
                    .inheritIO()
                    .start();
            int status = packUpdater.waitFor();
            if (status != 0) {
                throw new IOException("Failed to run unsup jar, exit code: " + status);
            }
        } catch (Exception e) {
            if (e instanceof InterruptedException) {
                Thread.currentThread().interrupt();
            }
            LOGGER.info(SEPARATOR);
            LOGGER.error("Couldn't run unsup, quitting", e);
            return Ending.exit(0);
        }
        LOGGER.info(SEPARATOR);
        LOGGER.info("Successfully run unsup, handing over control to game");
        return Ending.START_GAME;
    }
}
