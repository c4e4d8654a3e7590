package velmora.publish;

import java.nio.charset.StandardCharsets;
import java.util.Base64;
import velmora.common.JsonStrings;

/**
 * One subchannel's description, written as its {@code info.json}.
 *
 * @param unsupConfig the pack updater's configuration text; Base64 of its UTF-8 bytes in the document
 * @param publicKey   the key installations will check later documents with; null for none
 */
public record Subchannel(
        String mcVersion, String loaderVersion, String updateUriPrefix, String unsupConfig, String publicKey) {

    /** The description as deployments before signed names and sequences wrote it. */
    public String toJson() {
        return fields() + "}";
    }

    /**
     * The description signed for subchannel {@code name} at {@code sequence}: installations refuse
     * it under another name, and refuse to move to it from a description of a higher sequence.
     */
    public String toJson(String name, long sequence) {
        return fields() + ",\"name\":" + JsonStrings.quote(name) + ",\"sequence\":" + sequence + "}";
    }

    private String fields() {
        String unsup = Base64.getEncoder().encodeToString(unsupConfig.getBytes(StandardCharsets.UTF_8));
        return "{\"mcVersion\":" + JsonStrings.quote(mcVersion)
                + ",\"loaderVersion\":" + JsonStrings.quote(loaderVersion)
                + ",\"updateUriPrefix\":" + JsonStrings.quote(updateUriPrefix)
                + ",\"unsupConfig\":" + JsonStrings.quote(unsup)
                + (publicKey != null ? ",\"publicKey\":" + JsonStrings.quote(publicKey) : "");
    }
}
