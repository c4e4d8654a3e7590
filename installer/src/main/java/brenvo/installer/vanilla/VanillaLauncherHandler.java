package brenvo.installer.vanilla;

import brenvo.installer.AppFramework;
import brenvo.installer.HostEnvironment;
import brenvo.installer.InstallJob;
import brenvo.installer.InstallLayout;
import brenvo.installer.InstallOver;
import brenvo.installer.InstallPaths;
import brenvo.installer.InstalledPack;
import brenvo.installer.LauncherHandler;
import brenvo.installer.PackRemoval;
import brenvo.installer.UnsupInstaller;
import brenvo.meta.UpdateMeta;
import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import brenvo.util.LosslessJson;
import brenvo.util.OperatingSystem;
import brenvo.util.ShortPaths;
import brenvo.util.Verifier;
import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletableFuture;
import mjson.Json;
import velmora.common.AtomicFiles;

/**
 * The official launcher and its store edition: one game directory, told apart
 * by the profiles file each keeps there.
 */
public final class VanillaLauncherHandler implements LauncherHandler {
    public static final String STANDARD_PROFILES_JSON_FILENAME = "launcher_profiles.json";
    public static final String XBOX_PROFILES_JSON_FILENAME = "launcher_profiles_microsoft_store.json";
    public static final String VERSIONS_DIR_PATH = VanillaLayout.VERSIONS_DIR;
    public static final String RESERVED_PATH = VanillaLayout.RESERVED_DIR;

    private final String profilesFileName;

    public VanillaLauncherHandler(String profilesFileName) {
        this.profilesFileName = profilesFileName;
    }

    public String profilesFileName() {
        return profilesFileName;
    }

    @Override
    public List<Path> potentialLauncherPaths(HostEnvironment environment) {
        Path home = environment.home();
        return switch (environment.os()) {
            case WINDOWS -> List.of(environment.appData().orElse(home).resolve(".minecraft"));
            case MACOS ->
                List.of(home.resolve("Library").resolve("Application Support").resolve("minecraft"));
            case LINUX -> List.of(home.resolve(".minecraft"), home.resolve(".var/app/com.mojang.Minecraft/.minecraft"));
        };
    }

    @Override
    public boolean doesLauncherExistAt(Path potentialPath) {
        try {
            return Files.isDirectory(potentialPath) && Files.isRegularFile(potentialPath.resolve(profilesFileName));
        } catch (RuntimeException e) {
            return false;
        }
    }

    @Override
    public InstallLayout layout(Path launcherPath, String installName) {
        return new VanillaLayout(launcherPath, installName, profilesFileName).files();
    }

    @Override
    public String launcherMarker() {
        return profilesFileName;
    }

    @Override
    public List<InstalledPack> findInstallations(Path launcherPath) {
        return VanillaInstallations.find(launcherPath, profilesFileName);
    }

    @Override
    public PackRemoval remove(Path launcherPath, String installName) throws IOException {
        InstallPaths.checkInstallName(installName);
        return VanillaInstallations.remove(new VanillaLayout(launcherPath, installName, profilesFileName));
    }

    @Override
    public CompletableFuture<Void> install(AgentConfig agentConfig, Path launcherPath, AppFramework app) {
        return InstallJob.run(
                app, "installer.vanilla.task.installing", 6, top -> installSteps(top, agentConfig, launcherPath, app));
    }

    private void installSteps(AppFramework.Task top, AgentConfig requested, Path launcherPath, AppFramework app)
            throws Exception {
        InstallPaths.checkInstallName(requested.installName());
        VanillaLayout layout = new VanillaLayout(launcherPath, requested.installName(), profilesFileName);
        InstallLayout files = layout.files();
        String agentOptionPath = InstallPaths.agentOptionPath(
                launcherPath, files.agentArchive(), OperatingSystem.CURRENT, ShortPaths::of);

        InstallJob.step(
                top,
                null,
                () -> {
                    if (!app.checkLauncherIsntRunning()) {
                        throw new CancellationException("The launcher is open and the user chose not to go on");
                    }
                },
                "installer.vanilla.task.launcherclose");

        Optional<Verifier> verifier = Verifier.create(requested.subchannelInfo().publicKey());
        // Over an installation that is there, only forward: the agent's rule, with the agent's words.
        AgentConfig config = InstallOver.forward(findInstallations(launcherPath), requested);
        String versionId = VersionDocument.versionId(config);
        // The loader profile depends on nothing the steps before it fetch or write: it is asked for now
        // and waited for at its own step, which reports its failure as before.
        SubchannelInfo info = config.subchannelInfo();
        CompletableFuture<Json> loaderProfile =
                InstallJob.startEarly(() -> app.fabricMeta().getProfile(info.mcVersion(), info.loaderVersion()));

        // The configuration written into the launcher records the sequence of the agent installed.
        AgentConfig recorded = InstallJob.step(
                top,
                "Failed to save BRENVO agent",
                () -> {
                    Files.createDirectories(files.agentDir());
                    UpdateMeta.AgentDownload agent =
                            InstallJob.awaitPassingOn(app.updateMeta().downloadAgent(verifier, config.agentSequence()));
                    AtomicFiles.copy(agent.path(), files.agentArchive());
                    return config.withAgentSequence(agent.sequence());
                },
                "installer.vanilla.task.brenvo");

        InstallJob.step(
                top,
                "Failed to save unsup agent",
                () -> UnsupInstaller.install(
                        app.agentMeta(), files, config.subchannelInfo().unsupConfig()),
                "installer.vanilla.task.unsup");

        Json version = InstallJob.step(
                top,
                "Failed to download version definition",
                () -> VersionDocument.make(
                        InstallJob.await(loaderProfile), recorded, layout.modsFolder(), agentOptionPath),
                "installer.vanilla.task.version.download");

        InstallJob.step(
                top,
                "Failed to save version definition",
                () -> {
                    Files.createDirectories(layout.versionDir(versionId));
                    Path dummyJar = layout.versionArchive(versionId);
                    if (!Files.exists(dummyJar)) {
                        try {
                            Files.createFile(dummyJar);
                        } catch (FileAlreadyExistsException e) {
                            // Someone else made it meanwhile; an existing archive is never replaced.
                        }
                    }
                    AtomicFiles.writeString(layout.versionDocument(versionId), LosslessJson.write(version));
                },
                "installer.vanilla.task.version.install");

        InstallJob.step(
                top,
                "Failed to create launcher profile",
                () -> {
                    LauncherProfiles.addTo(layout.profilesFile(), recorded, versionId);
                },
                "installer.vanilla.task.profile");
    }
}
