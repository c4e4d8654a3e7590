package brenvo.model;

import brenvo.util.JsonUtil;
import mjson.Json;

/**
 * The update service's description of the newest agent archive.
 *
 * @param sha256 digest text of the archive; "" when the service gave none
 * @param path   address of the archive relative to the update base address
 */
public record BrenvoDownloadInfo(String sha256, String path) {
    public static BrenvoDownloadInfo parseJson(Json json) {
        return new BrenvoDownloadInfo(JsonUtil.getStringOrEmpty(json, "sha256"), JsonUtil.getStringOrFail(json, "path"));
    }
}
