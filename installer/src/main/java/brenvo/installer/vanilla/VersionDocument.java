package brenvo.installer.vanilla;

import brenvo.model.AgentConfig;
import brenvo.util.JsonUtil;
import java.nio.file.Path;
import mjson.Json;

/** Turns the loader's launch profile into the pack's game version. */
final class VersionDocument {
    private VersionDocument() {}

    /**
     * The version's name, which is also a directory and file name under {@code versions}. The
     * versions come from the update service, so a name that could leave that directory, or
     * name an alternate stream on Windows, is refused before anything is written.
     */
    static String versionId(AgentConfig config) {
        String id = config.installName() + "-" + config.subchannelInfo().loaderVersion() + "-"
                + config.subchannelInfo().mcVersion();
        if (id.equals(".") || id.equals("..") || id.chars().anyMatch(c -> c < 0x20 || "/\\:".indexOf(c) >= 0)) {
            throw new IllegalArgumentException("Not a usable version name: " + id);
        }
        return id;
    }

    /**
     * Sets {@code id} and appends the mods-folder and agent options to {@code arguments.jvm},
     * creating either when absent; every other key stays as the loader's service wrote it.
     * {@code agentPath} is the agent archive's path as Java can take it in the agent option.
     */
    static Json make(Json fabricProfile, AgentConfig config, Path modsFolder, String agentPath) {
        if (!fabricProfile.isObject()) {
            throw new IllegalArgumentException("The loader profile is not a JSON object");
        }
        fabricProfile.set("id", versionId(config));
        Json arguments = JsonUtil.childOrAdd(
                fabricProfile, "arguments", Json.object(), "The loader profile's arguments are not an object");
        Json jvm = JsonUtil.childOrAdd(
                arguments, "jvm", Json.array(), "The loader profile's jvm arguments are not a list");
        jvm.add("-Dfabric.modsFolder=" + modsFolder.toAbsolutePath());
        jvm.add("-javaagent:" + agentPath + "=" + config.toBase64());
        return fabricProfile;
    }
}
