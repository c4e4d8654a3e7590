package brenvo.model;

import brenvo.util.JsonUtil;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.Base64;
import java.util.Locale;
import java.util.Optional;
import java.util.OptionalLong;
import mjson.Json;

/**
 * The settings of one installation: carried into the launcher files and handed
 * between processes as Base64 of its compact JSON form.
 *
 * @param installName the profile key, directory and instance name
 * @param workingDir  where the pack updater runs; set for Prism instances only
 * @param agentSequence the sequence of the agent descriptor whose archive was installed (key
 *                      {@code agentSequence}); absent before agent descriptors carried one
 */
public record AgentConfig(
        String installName,
        Optional<String> installDisplayName,
        String subchannelName,
        SubchannelInfo subchannelInfo,
        Optional<String> workingDir,
        OptionalLong agentSequence) {

    public AgentConfig(
            String installName,
            Optional<String> installDisplayName,
            String subchannelName,
            SubchannelInfo subchannelInfo,
            Optional<String> workingDir) {
        this(installName, installDisplayName, subchannelName, subchannelInfo, workingDir, OptionalLong.empty());
    }

    /** Reads the flat JSON form. */
    public static AgentConfig parseJson(Json json) {
        return new AgentConfig(
                JsonUtil.getStringOrFail(json, "installName"),
                JsonUtil.getOptionalString(json, "installDisplayName"),
                JsonUtil.getStringOrFail(json, "subchannel"),
                SubchannelInfo.parseJson(json),
                JsonUtil.getOptionalString(json, "workingDir"),
                JsonUtil.getOptionalSequence(json, "agentSequence"));
    }

    /** Reads the encoded form made by {@link #toBase64()}. */
    public static AgentConfig parseB64(String text) {
        byte[] bytes;
        try {
            bytes = Base64.getDecoder().decode(text);
        } catch (IllegalArgumentException e) {
            throw new JsonUtil.JsonParseException("Could not parse encoded config", e);
        }
        Json json;
        try {
            json = JsonUtil.read(new String(bytes, StandardCharsets.UTF_8));
        } catch (RuntimeException e) {
            throw new JsonUtil.JsonParseException("Could not parse config", e);
        }
        if (!json.isObject()) {
            throw new JsonUtil.JsonParseException(
                    "Could not parse config", new IllegalArgumentException("not a JSON object: " + json));
        }
        return parseJson(json);
    }

    public Json toJson() {
        Json json = Json.object();
        json.set("installName", installName);
        installDisplayName.ifPresent(name -> json.set("installDisplayName", name));
        json.set("subchannel", subchannelName);
        subchannelInfo.writeTo(json);
        workingDir.ifPresent(dir -> json.set("workingDir", dir));
        agentSequence.ifPresent(n -> json.set("agentSequence", n));
        return json;
    }

    /** Standard Base64, with padding, of the UTF-8 bytes of the compact JSON text. */
    public String toBase64() {
        return Base64.getEncoder().encodeToString(toJson().toString().getBytes(StandardCharsets.UTF_8));
    }

    /**
     * The profile ID for a display name: "-" for an empty name; otherwise lower-cased
     * (locale-independent), spaces become "-", and every code point other than a-z, 0-9,
     * "-" and "_" becomes one "x". No trimming and no length limit.
     */
    public static String installIdFromDisplayName(String displayName) {
        if (displayName.isEmpty()) {
            return "-";
        }
        StringBuilder id = new StringBuilder();
        displayName.toLowerCase(Locale.ROOT).codePoints().forEach(c -> {
            if (c == ' ') {
                id.append('-');
            } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
                id.appendCodePoint(c);
            } else {
                id.append('x');
            }
        });
        return id.toString();
    }

    public AgentConfig withInstallName(String installName, String installDisplayName) {
        return new AgentConfig(
                installName,
                Optional.of(installDisplayName),
                subchannelName,
                subchannelInfo,
                workingDir,
                agentSequence);
    }

    public AgentConfig withWorkingDir(Path path) {
        return new AgentConfig(
                installName,
                installDisplayName,
                subchannelName,
                subchannelInfo,
                Optional.of(path.toString()),
                agentSequence);
    }

    /** The same installation moved to another subchannel; names and working directory are kept. */
    public AgentConfig withSubchannel(String subchannelName, SubchannelInfo subchannelInfo) {
        return new AgentConfig(
                installName, installDisplayName, subchannelName, subchannelInfo, workingDir, agentSequence);
    }

    /** The same installation holding the agent of the given descriptor sequence (none keeps what it held). */
    public AgentConfig withAgentSequence(OptionalLong sequence) {
        return sequence.isEmpty()
                ? this
                : new AgentConfig(
                        installName, installDisplayName, subchannelName, subchannelInfo, workingDir, sequence);
    }
}
