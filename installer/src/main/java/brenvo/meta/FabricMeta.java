package brenvo.meta;

import brenvo.util.JsonUtil;
import brenvo.util.LosslessJson;
import java.net.http.HttpClient;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.Executor;
import mjson.Json;

/** The loader's metadata service, reached through its mirrors in turn. */
public final class FabricMeta extends AbstractMeta {
    public FabricMeta(HttpClient httpClient, List<String> mirrors, Executor executor) {
        super(httpClient, mirrors, executor);
    }

    public FabricMeta(ServiceSettings settings, Executor executor) {
        this(MetaHttpClient.create(settings, executor), settings.fabricMetaServers(), executor);
    }

    /**
     * The loader's launch profile (a version document) for a game version and a loader version,
     * read so that every value is written back as the service gave it.
     */
    public CompletableFuture<Json> getProfile(String mcVersion, String loaderVersion) {
        return fetchString(base -> base + "v2/versions/loader/" + mcVersion + "/" + loaderVersion + "/profile/json")
                .thenApplyAsync(
                        text -> {
                            try {
                                return LosslessJson.parse(text, "The loader profile");
                            } catch (LosslessJson.RefusedException e) {
                                throw new JsonUtil.JsonParseException(e.getMessage(), e);
                            }
                        },
                        executor);
    }
}
