package brenvo.meta;

import brenvo.model.PrismMetaInfo.Component;
import brenvo.model.PrismMetaInfo.Requirement;
import brenvo.util.JsonUtil;

import java.net.http.HttpClient;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.Executor;
import java.util.stream.Stream;

/** Prism's metadata service: package documents and the components an instance lists. */
public final class PrismMeta extends AbstractMeta {
    /**
     * Package documents requested at the same time. Requirements fan out at every level, so an
     * unbounded call can send thousands of requests at once; the limit keeps that to a few.
     */
    static final int MAX_REQUESTS_IN_FLIGHT = 8;

    private final InFlightLimit requests;

    public PrismMeta(HttpClient httpClient, List<String> servers, Executor executor) {
        super(httpClient, servers, executor);
        this.requests = new InFlightLimit(MAX_REQUESTS_IN_FLIGHT, executor);
    }

    /** The override address, when given, is tried before the configured service. */
    public PrismMeta(Optional<String> override, ServiceSettings settings, Executor executor) {
        this(MetaHttpClient.create(settings.productUrl(), executor),
                Stream.concat(override.stream(), Stream.of(settings.prismMetaServer())).toList(), executor);
    }

    /**
     * The component for {@code uid} followed by everything it requires, depth first
     * in requirement order; a package required twice is listed twice. Requirements
     * of one component are fetched at the same time, up to {@link #MAX_REQUESTS_IN_FLIGHT}
     * requests of this service at once.
     *
     * @param version         the wanted version, or the package's first when empty
     * @param defaultVersions versions for requirements that do not suggest one
     */
    public CompletableFuture<List<Component>> getComponents(String uid, Optional<String> version,
                                                            Map<String, String> defaultVersions) {
        return getComponents(uid, version, defaultVersions, List.of());
    }

    private CompletableFuture<List<Component>> getComponents(String uid, Optional<String> version,
                                                             Map<String, String> defaultVersions,
                                                             List<String> parents) {
        List<String> chain = Stream.concat(parents.stream(), Stream.of(uid)).toList();
        if (parents.contains(uid)) {
            // The service's chains are meant to end; following a loop would never finish.
            return CompletableFuture.failedFuture(new IllegalStateException(
                    "Prism metadata requirements form a cycle: " + String.join(" -> ", chain)));
        }
        return requests.submit(() -> fetchString(base -> base + uid))
                .thenApplyAsync(text -> Component.parseJson(JsonUtil.read(text), version), executor)
                .thenCompose(component -> {
                    List<CompletableFuture<List<Component>>> requirements = new ArrayList<>();
                    for (Requirement requirement : component.requirements()) {
                        Optional<String> wanted = requirement.version()
                                .or(() -> Optional.ofNullable(defaultVersions.get(requirement.uid())));
                        requirements.add(getComponents(requirement.uid(), wanted, defaultVersions, chain));
                    }
                    return CompletableFuture.allOf(requirements.toArray(CompletableFuture[]::new))
                            .thenApply(done -> {
                                List<Component> result = new ArrayList<>();
                                result.add(component);
                                requirements.forEach(r -> result.addAll(r.join()));
                                return result;
                            });
                });
    }
}
