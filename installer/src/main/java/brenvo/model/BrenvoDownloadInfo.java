package brenvo.model;

import brenvo.util.JsonUtil;
import java.util.OptionalLong;
import mjson.Json;

/**
 * The update service's description of the newest agent archive.
 *
 * @param sha256 digest text of the archive; "" when the service gave none
 * @param path     address of the archive relative to the update base address
 * @param sequence the descriptor's place among the agents published, growing with each; absent in
 *                 descriptors written before it was signed
 */
public record BrenvoDownloadInfo(String sha256, String path, OptionalLong sequence) {
    public BrenvoDownloadInfo(String sha256, String path) {
        this(sha256, path, OptionalLong.empty());
    }

    public static BrenvoDownloadInfo parseJson(Json json) {
        return new BrenvoDownloadInfo(
                JsonUtil.getStringOrEmpty(json, "sha256"),
                JsonUtil.getStringOrFail(json, "path"),
                JsonUtil.getOptionalSequence(json, "sequence"));
    }
}
