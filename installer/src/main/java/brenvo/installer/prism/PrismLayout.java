package brenvo.installer.prism;

import brenvo.installer.InstallLayout;
import java.nio.file.Path;
import java.util.List;

/**
 * An installation in a Prism-like launcher, file by file: the instance directory
 * {@code instances/<installName>/} with {@code instance.cfg}, {@code mmc-pack.json}, the agent
 * patch {@code patches/velmora.brenvo.json}, the agent archive, its updater copy and the pack
 * updater in {@code libraries/}, the pack updater's licence and {@code unsup.ini} in the game
 * directory {@code .minecraft/}; and the icon {@code icons/Velmora.png}, shared by every
 * instance that shows it. The game directory's other content (worlds, mods, logs) is the
 * player's and the pack updater's.
 */
public record PrismLayout(Path launcherRoot, String installName) {
    public static final String INSTANCES_DIR = "instances";
    static final String ICON_FILE_NAME = "Velmora.png";

    /**
     * The files and directories that are the installation's alone; the instance leaves
     * Prism's list first and the patch that marks it as ours goes last.
     */
    public InstallLayout files() {
        return InstallLayout.of(
                libraries(),
                gameDir(),
                List.of(instanceConfig(), componentList()),
                List.of(agentPatch()),
                List.of(libraries(), patches(), gameDir(), instanceDir()));
    }

    Path instancesDir() {
        return launcherRoot.resolve(INSTANCES_DIR);
    }

    Path instanceDir() {
        return instancesDir().resolve(installName);
    }

    Path libraries() {
        return instanceDir().resolve("libraries");
    }

    Path patches() {
        return instanceDir().resolve("patches");
    }

    /** The game's working directory, where the pack updater runs. */
    Path gameDir() {
        return instanceDir().resolve(".minecraft");
    }

    Path agentPatch() {
        return patches().resolve(AgentPatch.FILE_NAME);
    }

    Path componentList() {
        return instanceDir().resolve("mmc-pack.json");
    }

    Path instanceConfig() {
        return instanceDir().resolve(InstanceConfig.FILE_NAME);
    }

    Path iconsDir() {
        return launcherRoot.resolve("icons");
    }

    Path icon() {
        return iconsDir().resolve(ICON_FILE_NAME);
    }
}
