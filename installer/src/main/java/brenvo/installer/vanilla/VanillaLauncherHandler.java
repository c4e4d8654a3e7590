package brenvo.installer.vanilla;

import brenvo.installer.AppFramework;
import brenvo.installer.HostEnvironment;
import brenvo.installer.LauncherHandler;
import brenvo.installer.InstallJob;
import brenvo.installer.UnsupInstaller;
import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import velmora.common.AtomicFiles;
import brenvo.util.JsonUtil;
import brenvo.util.Verifier;
import mjson.Json;

import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletableFuture;

/**
 * The official launcher and its store edition: one game directory, told apart
 * by the profiles file each keeps there.
 */
public final class VanillaLauncherHandler implements LauncherHandler {
    public static final String STANDARD_PROFILES_JSON_FILENAME = "launcher_profiles.json";
    public static final String XBOX_PROFILES_JSON_FILENAME = "launcher_profiles_microsoft_store.json";
    public static final String VERSIONS_DIR_PATH = "versions";
    public static final String RESERVED_PATH = "velmora-reserved";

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
            case MACOS -> List.of(home.resolve("Library").resolve("Application Support").resolve("minecraft"));
            case LINUX -> List.of(home.resolve(".minecraft"),
                    home.resolve(".var/app/com.mojang.Minecraft/.minecraft"));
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
    public CompletableFuture<Void> install(AgentConfig agentConfig, Path launcherPath, AppFramework app) {
        return InstallJob.run(app, "installer.vanilla.task.installing", 6,
                top -> installSteps(top, agentConfig, launcherPath, app));
    }

    private void installSteps(AppFramework.Task top, AgentConfig config, Path launcherPath, AppFramework app)
            throws Exception {
        InstallJob.step(top, null, () -> {
            if (!app.checkLauncherIsntRunning()) {
                throw new CancellationException("The launcher is open and the user chose not to go on");
            }
        }, "installer.vanilla.task.launcherclose");

        Optional<Verifier> verifier = Verifier.create(config.subchannelInfo().publicKey());
        String versionId = VersionDocument.versionId(config);
        Path reserved = launcherPath.resolve(RESERVED_PATH).resolve(config.installName());
        Path agentPath = reserved.resolve("brenvo.jar");
        Path modsFolder = reserved.resolve("mods");
        Path versionDir = launcherPath.resolve(VERSIONS_DIR_PATH).resolve(versionId);

        InstallJob.step(top, "Failed to save BRENVO agent", () -> {
            Files.createDirectories(reserved);
            Path agent = InstallJob.awaitPassingOn(app.updateMeta().downloadAgent(verifier));
            AtomicFiles.copy(agent, agentPath);
        }, "installer.vanilla.task.brenvo");

        InstallJob.step(top, "Failed to save unsup agent",
                () -> UnsupInstaller.install(app.agentMeta(), reserved, reserved, config.subchannelInfo().unsupConfig()),
                "installer.vanilla.task.unsup");

        Json version = InstallJob.step(top, "Failed to download version definition", () -> {
            SubchannelInfo info = config.subchannelInfo();
            Json profile = InstallJob.await(app.fabricMeta().getProfile(info.mcVersion(), info.loaderVersion()));
            return VersionDocument.make(profile, config, modsFolder, agentPath);
        }, "installer.vanilla.task.version.download");

        InstallJob.step(top, "Failed to save version definition", () -> {
            Files.createDirectories(versionDir);
            Path dummyJar = versionDir.resolve(versionId + ".jar");
            if (!Files.exists(dummyJar)) {
                try {
                    Files.createFile(dummyJar);
                } catch (FileAlreadyExistsException e) {
                    // Someone else made it meanwhile; an existing archive is never replaced.
                }
            }
            AtomicFiles.writeString(versionDir.resolve(versionId + ".json"), version.toString());
        }, "installer.vanilla.task.version.install");

        InstallJob.step(top, "Failed to create launcher profile", () -> {
            Path profilesFile = launcherPath.resolve(profilesFileName);
            byte[] previous = Files.readAllBytes(profilesFile);
            Json document = JsonUtil.readWhole(StandardCharsets.UTF_8.newDecoder()
                    .decode(ByteBuffer.wrap(previous)).toString());
            LauncherProfiles.addOrUpdate(document, config, versionId, Instant::now);
            AtomicFiles.replaceKeepingBackup(profilesFile, previous,
                    document.toString().getBytes(StandardCharsets.UTF_8));
        }, "installer.vanilla.task.profile");
    }
}
