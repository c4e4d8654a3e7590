package brenvo.installer.prism;

import brenvo.installer.AppFramework;
import brenvo.installer.InstallJob;
import brenvo.installer.InstallLayout;
import brenvo.installer.InstallOver;
import brenvo.installer.InstallPaths;
import brenvo.installer.InstalledPack;
import brenvo.installer.LauncherHandler;
import brenvo.installer.PackRemoval;
import brenvo.installer.UnsupInstaller;
import brenvo.meta.PrismMeta;
import brenvo.meta.UpdateMeta;
import brenvo.model.AgentConfig;
import brenvo.model.PrismMetaInfo.Component;
import brenvo.model.SubchannelInfo;
import brenvo.util.CommandLineCodePage;
import brenvo.util.LosslessJson;
import brenvo.util.OperatingSystem;
import brenvo.util.Verifier;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import mjson.Json;
import velmora.common.AtomicFiles;

/** What launchers of Prism's family share: a data directory that holds {@code instances}. */
public abstract class AbstractPrismlikeLauncherHandler implements LauncherHandler {
    public static final String INSTANCES_DIR_PATH = PrismLayout.INSTANCES_DIR;
    static final String META_URL_OVERRIDE = "MetaURLOverride=";
    static final String PROFILE_ICON_RESOURCE = "profile_icon.png";

    private final String launcherName;
    private final String configFileName;

    protected AbstractPrismlikeLauncherHandler(String launcherName, String configFileName) {
        this.launcherName = launcherName;
        this.configFileName = configFileName;
    }

    public String launcherName() {
        return launcherName;
    }

    public String configFileName() {
        return configFileName;
    }

    @Override
    public boolean doesLauncherExistAt(Path potentialPath) {
        try {
            return Files.isDirectory(potentialPath) && Files.isDirectory(potentialPath.resolve(INSTANCES_DIR_PATH));
        } catch (RuntimeException e) {
            return false;
        }
    }

    @Override
    public InstallLayout layout(Path launcherPath, String installName) {
        return new PrismLayout(launcherPath, installName).files();
    }

    @Override
    public String launcherMarker() {
        return "instances folder";
    }

    @Override
    public List<InstalledPack> findInstallations(Path launcherPath) {
        return PrismInstallations.find(launcherPath);
    }

    @Override
    public PackRemoval remove(Path launcherPath, String installName) throws IOException {
        InstallPaths.checkInstallName(installName);
        return PrismInstallations.remove(new PrismLayout(launcherPath, installName));
    }

    @Override
    public CompletableFuture<Void> install(AgentConfig agentConfig, Path launcherPath, AppFramework app) {
        return InstallJob.run(
                app, "installer.prism.task.installing", 7, top -> installSteps(top, agentConfig, launcherPath, app));
    }

    private void installSteps(AppFramework.Task top, AgentConfig requested, Path launcherPath, AppFramework app)
            throws Exception {
        InstallPaths.checkInstallName(requested.installName());
        PrismLayout layout = new PrismLayout(launcherPath, requested.installName());
        InstallLayout files = layout.files();
        Path libraries = files.agentDir();
        // Prism hands Java the agent by the absolute path of the instance's libraries, and Java cuts
        // -javaagent:<path>=<options> at the first '='; the path is Prism's to write, so no short form helps.
        if (libraries.toAbsolutePath().toString().indexOf('=') >= 0) {
            throw InstallPaths.equalsSignRefused(launcherPath);
        }
        InstallPaths.checkCodePage(
                launcherPath, files.agentArchive(), OperatingSystem.CURRENT, CommandLineCodePage.current());

        // Prism's own running state is not checked: the step only asks the user to close it.
        InstallJob.step(top, null, () -> {}, "installer.prism.task.launcherclose", launcherName);

        Optional<Verifier> verifier = Verifier.create(requested.subchannelInfo().publicKey());
        // Over an installation that is there, only forward: the agent's rule, with the agent's words.
        AgentConfig config = InstallOver.forward(findInstallations(launcherPath), requested);
        Path gameDir = files.workingDir();
        // The components depend on nothing the steps before theirs fetch or write: they are asked for
        // now and waited for at their own step, which reports their failure as before.
        Optional<String> override = metaUrlOverride(launcherPath.resolve(configFileName));
        CompletableFuture<List<Component>> components =
                InstallJob.startEarly(() -> components(app.makePrismMeta(override), config));

        // The configuration written into the instance records the sequence of the agent installed.
        InstallJob.step(
                top,
                "Failed to save BRENVO agent",
                () -> {
                    Files.createDirectories(libraries);
                    UpdateMeta.AgentDownload agent =
                            InstallJob.awaitPassingOn(app.updateMeta().downloadAgent(verifier, config.agentSequence()));
                    AtomicFiles.copy(agent.path(), files.agentArchive());
                    Json patch = AgentPatch.document(
                            config.withAgentSequence(agent.sequence()).withWorkingDir(gameDir));
                    Files.createDirectories(layout.patches());
                    AtomicFiles.writeString(layout.agentPatch(), patch.toString());
                },
                "installer.prism.task.brenvo");

        InstallJob.step(
                top,
                "Failed to save unsup agent",
                () -> UnsupInstaller.install(
                        app.agentMeta(), files, config.subchannelInfo().unsupConfig()),
                "installer.prism.task.unsup");

        // Read above, where the component requests were sent with it.
        InstallJob.step(top, null, () -> {}, "installer.prism.task.metaurl");

        Json pack = InstallJob.step(
                top,
                "Failed to download version definition",
                () -> PackComponents.document(InstallJob.await(components)),
                "installer.prism.task.version.download");

        InstallJob.step(
                top,
                "Failed to save version definition",
                () -> AtomicFiles.writeString(layout.componentList(), pack.toString()),
                "installer.prism.task.version.install");

        InstallJob.step(
                top,
                "Failed to create launcher profile",
                () -> {
                    Path icon = layout.icon();
                    if (!Files.exists(icon)) {
                        Files.createDirectories(layout.iconsDir());
                        AtomicFiles.write(icon, profileIcon());
                    }
                    Path cfg = layout.instanceConfig();
                    if (Files.isRegularFile(cfg) && Files.size(cfg) > LosslessJson.MAX_FILE_BYTES) {
                        // Read as no lines it would be replaced; the player's settings are refused instead.
                        throw new LosslessJson.RefusedException(
                                cfg + " is " + Files.size(cfg) + " bytes, more than the "
                                        + (LosslessJson.MAX_FILE_BYTES >> 20)
                                        + " MiB a launcher file can sensibly hold; the file"
                                        + " was left as it is");
                    }
                    List<String> lines = InstanceConfig.readLines(cfg);
                    if (lines.isEmpty()) {
                        lines = InstanceConfig.newInstanceLines(
                                config.installDisplayName().orElse(config.installName()));
                    }
                    AtomicFiles.writeString(cfg, InstanceConfig.text(lines));
                },
                "installer.prism.task.profile");
    }

    /**
     * The rest of the first line that starts with {@code MetaURLOverride=}, even when empty;
     * none when there is no such line or the file cannot be read as UTF-8.
     */
    static Optional<String> metaUrlOverride(Path launcherConfig) {
        for (String line : InstanceConfig.readLines(launcherConfig)) {
            if (line.startsWith(META_URL_OVERRIDE)) {
                return Optional.of(line.substring(META_URL_OVERRIDE.length()));
            }
        }
        return Optional.empty();
    }

    /** The game's components, then the loader's, then the agent's own, each list depth first. */
    static CompletableFuture<List<Component>> components(PrismMeta meta, AgentConfig config) {
        SubchannelInfo info = config.subchannelInfo();
        Map<String, String> defaults = Map.of("net.fabricmc.intermediary", info.mcVersion());
        CompletableFuture<List<Component>> game =
                meta.getComponents("net.minecraft", Optional.of(info.mcVersion()), defaults);
        CompletableFuture<List<Component>> loader =
                meta.getComponents("net.fabricmc.fabric-loader", Optional.of(info.loaderVersion()), defaults);
        return game.thenCombine(loader, (gameList, loaderList) -> {
            List<Component> all = new ArrayList<>(gameList);
            all.addAll(loaderList);
            all.add(PackComponents.AGENT_COMPONENT);
            return all;
        });
    }

    /** The carried profile picture, copied straight into the launcher's icons. */
    private static byte[] profileIcon() throws IOException {
        try (InputStream in = AbstractPrismlikeLauncherHandler.class.getResourceAsStream("/" + PROFILE_ICON_RESOURCE)) {
            if (in == null) {
                throw new NoSuchFileException("/" + PROFILE_ICON_RESOURCE);
            }
            return in.readAllBytes();
        }
    }
}
