package brenvo.model;

import brenvo.util.JsonUtil;
import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.Optional;
import java.util.OptionalLong;
import mjson.Json;

/**
 * One pack subchannel as the maker's update service describes it.
 *
 * @param unsupConfig the pack updater's configuration text, decoded (Base64 of UTF-8 on the wire)
 * @param publicKey   Base64 of an Ed25519 X.509 key; when present the service's documents are verified
 * @param name        the subchannel the description is signed for (key {@code name}); absent in
 *                    descriptions written before names were signed
 * @param sequence    the description's place in the service's history (key {@code sequence}), growing
 *                    with every description published; absent in older descriptions
 */
public record SubchannelInfo(
        String mcVersion,
        String loaderVersion,
        String updateUriPrefix,
        String unsupConfig,
        Optional<String> publicKey,
        Optional<String> name,
        OptionalLong sequence) {

    /** A description without the signed name and sequence, as older deployments write it. */
    public SubchannelInfo(
            String mcVersion,
            String loaderVersion,
            String updateUriPrefix,
            String unsupConfig,
            Optional<String> publicKey) {
        this(mcVersion, loaderVersion, updateUriPrefix, unsupConfig, publicKey, Optional.empty(), OptionalLong.empty());
    }

    /**
     * Reads the keys of a subchannel description.
     *
     * @throws JsonUtil.JsonParseException when a required key is missing or not a string, or the
     *                                     sequence is not a whole number of at least 0
     * @throws IllegalArgumentException    when {@code unsupConfig} is not Base64
     */
    public static SubchannelInfo parseJson(Json json) {
        String mcVersion = JsonUtil.getStringOrFail(json, "mcVersion");
        String loaderVersion = JsonUtil.getStringOrFail(json, "loaderVersion");
        String updateUriPrefix = JsonUtil.getStringOrFail(json, "updateUriPrefix");
        String unsupConfig = new String(
                Base64.getDecoder().decode(JsonUtil.getStringOrFail(json, "unsupConfig")), StandardCharsets.UTF_8);
        return new SubchannelInfo(
                mcVersion,
                loaderVersion,
                updateUriPrefix,
                unsupConfig,
                JsonUtil.getOptionalString(json, "publicKey"),
                JsonUtil.getOptionalString(json, "name"),
                JsonUtil.getOptionalSequence(json, "sequence"));
    }

    /** Sets this description's keys into {@code json}; it travels inside another object. */
    public Json writeTo(Json json) {
        json.set("mcVersion", mcVersion);
        json.set("loaderVersion", loaderVersion);
        json.set("updateUriPrefix", updateUriPrefix);
        json.set("unsupConfig", Base64.getEncoder().encodeToString(unsupConfig.getBytes(StandardCharsets.UTF_8)));
        publicKey.ifPresent(key -> json.set("publicKey", key));
        name.ifPresent(n -> json.set("name", n));
        sequence.ifPresent(n -> json.set("sequence", n));
        return json;
    }

    public SubchannelInfo withUpdateUriPrefix(String updateUriPrefix) {
        return new SubchannelInfo(mcVersion, loaderVersion, updateUriPrefix, unsupConfig, publicKey, name, sequence);
    }
}
