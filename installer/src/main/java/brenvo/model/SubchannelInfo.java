package brenvo.model;

import brenvo.util.JsonUtil;
import mjson.Json;

import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.Optional;

/**
 * One pack subchannel as the maker's update service describes it.
 *
 * @param unsupConfig the pack updater's configuration text, decoded (Base64 of UTF-8 on the wire)
 * @param publicKey   Base64 of an Ed25519 X.509 key; when present the service's documents are verified
 */
public record SubchannelInfo(String mcVersion, String loaderVersion, String updateUriPrefix, String unsupConfig,
                             Optional<String> publicKey) {

    /**
     * Reads the five keys of a subchannel description.
     *
     * @throws JsonUtil.JsonParseException when a required key is missing or not a string
     * @throws IllegalArgumentException    when {@code unsupConfig} is not Base64
     */
    public static SubchannelInfo parseJson(Json json) {
        String mcVersion = JsonUtil.getStringOrFail(json, "mcVersion");
        String loaderVersion = JsonUtil.getStringOrFail(json, "loaderVersion");
        String updateUriPrefix = JsonUtil.getStringOrFail(json, "updateUriPrefix");
        String unsupConfig = new String(Base64.getDecoder().decode(JsonUtil.getStringOrFail(json, "unsupConfig")),
                StandardCharsets.UTF_8);
        return new SubchannelInfo(mcVersion, loaderVersion, updateUriPrefix, unsupConfig,
                JsonUtil.getOptionalString(json, "publicKey"));
    }

    /** Sets this description's keys into {@code json}; it travels inside another object. */
    public Json writeTo(Json json) {
        json.set("mcVersion", mcVersion);
        json.set("loaderVersion", loaderVersion);
        json.set("updateUriPrefix", updateUriPrefix);
        json.set("unsupConfig", Base64.getEncoder().encodeToString(unsupConfig.getBytes(StandardCharsets.UTF_8)));
        publicKey.ifPresent(key -> json.set("publicKey", key));
        return json;
    }

    public SubchannelInfo withUpdateUriPrefix(String updateUriPrefix) {
        return new SubchannelInfo(mcVersion, loaderVersion, updateUriPrefix, unsupConfig, publicKey);
    }
}
