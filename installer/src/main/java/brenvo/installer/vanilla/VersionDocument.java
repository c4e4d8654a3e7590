package brenvo.installer.vanilla;

import brenvo.model.AgentConfig;
import mjson.Json;

import java.nio.file.Path;

/** Turns the loader's launch profile into the pack's game version. */
final class VersionDocument {
    private VersionDocument() {
    }

    static String versionId(AgentConfig config) {
        return config.installName() + "-" + config.subchannelInfo().loaderVersion() + "-"
                + config.subchannelInfo().mcVersion();
    }

    /**
     * Sets {@code id} and appends the mods-folder and agent options to {@code arguments.jvm},
     * creating either when absent; every other key stays as the loader's service wrote it.
     */
    static Json make(Json fabricProfile, AgentConfig config, Path modsFolder, Path agentPath) {
        if (!fabricProfile.isObject()) {
            throw new IllegalArgumentException("The loader profile is not a JSON object");
        }
        fabricProfile.set("id", versionId(config));
        Json arguments = fabricProfile.at("arguments");
        if (arguments == null) {
            arguments = Json.object();
            fabricProfile.set("arguments", arguments);
        } else if (!arguments.isObject()) {
            throw new IllegalArgumentException("The loader profile's arguments are not an object: " + arguments);
        }
        Json jvm = arguments.at("jvm");
        if (jvm == null) {
            jvm = Json.array();
            arguments.set("jvm", jvm);
        } else if (!jvm.isArray()) {
            throw new IllegalArgumentException("The loader profile's jvm arguments are not a list: " + jvm);
        }
        jvm.add("-Dfabric.modsFolder=" + modsFolder.toAbsolutePath());
        jvm.add("-javaagent:" + agentPath + "=" + config.toBase64());
        return fabricProfile;
    }
}
