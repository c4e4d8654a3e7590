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
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Optional;
import mjson.Json;

/**
 * The pack in Prism: an instance whose patch {@code velmora.brenvo.json} attaches the agent
 * for an installation of the instance's own name. The patch is what marks an instance as the
 * pack's, so it is removed last: an uninstallation stopped half-way is finished by running it
 * again. A copy the player made of the instance carries the patch of the original's name,
 * and is the player's.
 */
final class PrismInstallations {
    private PrismInstallations() {}

    static List<InstalledPack> find(Path root) {
        List<InstalledPack> found = new ArrayList<>();
        Path instances = root.resolve(PrismLayout.INSTANCES_DIR);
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
            PrismLayout layout = new PrismLayout(root, instance.getFileName().toString());
            agentConfigOf(layout)
                    .ifPresent(config -> found.add(new InstalledPack(
                            layout.installName(),
                            config.installDisplayName().orElse(config.installName()),
                            "instance",
                            config,
                            instance)));
        }
        return found;
    }

    static PackRemoval remove(PrismLayout layout) throws IOException {
        PackRemoval.Recorder removal = new PackRemoval.Recorder(layout.launcherRoot());
        if (agentConfigOf(layout).isEmpty()) {
            if (Files.exists(layout.instanceDir(), LinkOption.NOFOLLOW_LINKS)) {
                removal.kept(layout.instanceDir());
            }
            return removal.done();
        }
        List<Path> toRemove = new ArrayList<>(layout.files().ownFiles());
        toRemove.add(layout.icon());
        removal.refuseLinksLeaving(toRemove);

        removal.deleteOwn(layout.files());
        int beforeIcon = removal.count();
        removeIconIfUnused(layout, removal);
        removal.deleteParentIfEmptied(layout.iconsDir(), beforeIcon);
        return removal.done();
    }

    /** The carried icon goes when it is unchanged and no other instance shows it. */
    private static void removeIconIfUnused(PrismLayout layout, PackRemoval.Recorder removal) throws IOException {
        Path icon = layout.icon();
        if (!Files.isRegularFile(icon, LinkOption.NOFOLLOW_LINKS)) {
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
        try (DirectoryStream<Path> stream = Files.newDirectoryStream(layout.instancesDir(), Files::isDirectory)) {
            for (Path other : stream) {
                if (InstanceConfig.readLines(other.resolve(InstanceConfig.FILE_NAME))
                        .contains("iconKey=Velmora")) {
                    return;
                }
            }
        }
        removal.deleteFile(icon);
    }

    /** The configuration in the instance's agent patch, when the patch is this installation's. */
    static Optional<AgentConfig> agentConfigOf(PrismLayout layout) {
        try {
            Json document = JsonUtil.read(Files.readString(layout.agentPatch(), StandardCharsets.UTF_8));
            if (!document.isObject()
                    || !document.has("uid")
                    || !PackComponents.AGENT_UID.equals(document.at("uid").asString())) {
                return Optional.empty();
            }
            for (Json agent : document.at("+agents").asJsonList()) {
                if (agent.isObject()
                        && agent.has("argument")
                        && agent.at("argument").isString()) {
                    AgentConfig config =
                            AgentConfig.parseB64(agent.at("argument").asString());
                    return config.installName().equals(layout.installName()) ? Optional.of(config) : Optional.empty();
                }
            }
        } catch (IOException | RuntimeException e) {
            return Optional.empty();
        }
        return Optional.empty();
    }
}
