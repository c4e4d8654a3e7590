package brenvo.installer.prism;

import brenvo.installer.InstalledPack;
import brenvo.installer.PackRemoval;
import brenvo.model.AgentConfig;
import brenvo.util.JsonUtil;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Optional;
import mjson.Json;

/**
 * The pack in Prism: an instance whose patch {@code velmora.brenvo.json} attaches the agent.
 * The patch is what marks an instance as the pack's, so it is removed last: an
 * uninstallation stopped half-way is finished by running it again.
 */
public final class PrismInstallations {
    private PrismInstallations() {}

    public static List<InstalledPack> find(Path root) {
        List<InstalledPack> found = new ArrayList<>();
        Path instances = root.resolve(AbstractPrismlikeLauncherHandler.INSTANCES_DIR_PATH);
        if (!Files.isDirectory(instances)) {
            return found;
        }
        List<Path> dirs = new ArrayList<>();
        try (DirectoryStream<Path> stream = Files.newDirectoryStream(instances, Files::isDirectory)) {
            stream.forEach(dirs::add);
        } catch (IOException | RuntimeException e) {
            return found;
        }
        dirs.sort(null);
        for (Path instance : dirs) {
            agentConfigOf(instance)
                    .ifPresent(config -> found.add(new InstalledPack(
                            instance.getFileName().toString(),
                            config.installDisplayName().orElse(config.installName()),
                            config,
                            instance)));
        }
        return found;
    }

    public static PackRemoval remove(Path root, String installName) throws IOException {
        PackRemoval.Recorder removal = new PackRemoval.Recorder();
        Path instance = root.resolve(AbstractPrismlikeLauncherHandler.INSTANCES_DIR_PATH)
                .resolve(installName);
        Path patch = instance.resolve("patches").resolve(AgentPatch.FILE_NAME);
        if (installName.contains("/") || installName.contains("\\") || !isOurPatch(patch)) {
            return removal.done();
        }
        Path libraries = instance.resolve("libraries");
        Path gameDir = instance.resolve(".minecraft");
        // The instance leaves Prism's list first; the marker goes last.
        for (Path file : List.of(
                instance.resolve(InstanceConfig.FILE_NAME),
                instance.resolve("mmc-pack.json"),
                libraries.resolve("brenvo.jar"),
                libraries.resolve("brenvo-updater.jar"),
                libraries.resolve("unsup.jar"),
                gameDir.resolve("unsup.ini"),
                gameDir.resolve("unsup_license.txt"),
                patch)) {
            removal.deleteFile(file);
        }
        for (Path dir : List.of(libraries, patches(instance), gameDir, instance)) {
            removal.deleteDirIfEmpty(dir);
        }
        removeIconIfUnused(root, removal);
        return removal.done();
    }

    private static Path patches(Path instance) {
        return instance.resolve("patches");
    }

    /** The carried icon goes when it is unchanged and no other instance shows it. */
    private static void removeIconIfUnused(Path root, PackRemoval.Recorder removal) throws IOException {
        Path icon = root.resolve("icons").resolve(AbstractPrismlikeLauncherHandler.ICON_FILE_NAME);
        if (!Files.isRegularFile(icon)) {
            return;
        }
        byte[] carried;
        try (InputStream in = PrismInstallations.class.getResourceAsStream(
                "/" + AbstractPrismlikeLauncherHandler.PROFILE_ICON_RESOURCE)) {
            if (in == null) {
                return;
            }
            carried = in.readAllBytes();
        }
        if (!Arrays.equals(carried, Files.readAllBytes(icon))) {
            return;
        }
        Path instances = root.resolve(AbstractPrismlikeLauncherHandler.INSTANCES_DIR_PATH);
        try (DirectoryStream<Path> stream = Files.newDirectoryStream(instances, Files::isDirectory)) {
            for (Path other : stream) {
                if (InstanceConfig.readLines(other.resolve(InstanceConfig.FILE_NAME))
                        .contains("iconKey=Velmora")) {
                    return;
                }
            }
        }
        removal.deleteFile(icon);
    }

    private static boolean isOurPatch(Path patch) {
        try {
            Json document = JsonUtil.readWhole(Files.readString(patch, StandardCharsets.UTF_8));
            return document.isObject()
                    && document.has("uid")
                    && PackComponents.AGENT_UID.equals(document.at("uid").asString());
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }

    /** The configuration in the instance's agent patch, when the instance is the pack's. */
    static Optional<AgentConfig> agentConfigOf(Path instance) {
        Path patch = patches(instance).resolve(AgentPatch.FILE_NAME);
        try {
            if (!isOurPatch(patch)) {
                return Optional.empty();
            }
            Json agents = JsonUtil.readWhole(Files.readString(patch, StandardCharsets.UTF_8))
                    .at("+agents");
            for (Json agent : agents.asJsonList()) {
                if (agent.isObject()
                        && agent.has("argument")
                        && agent.at("argument").isString()) {
                    return Optional.of(AgentConfig.parseB64(agent.at("argument").asString()));
                }
            }
        } catch (IOException | RuntimeException e) {
            return Optional.empty();
        }
        return Optional.empty();
    }
}
