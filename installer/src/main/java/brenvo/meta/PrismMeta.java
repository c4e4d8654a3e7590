package brenvo.meta;

import brenvo.model.PrismMetaInfo.Component;
import brenvo.model.PrismMetaInfo.Requirement;
import brenvo.util.JsonUtil;
import java.net.http.HttpClient;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.Set;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.Executor;
import java.util.concurrent.atomic.AtomicReference;
import java.util.stream.Stream;
import velmora.common.FutureFailures;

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
        this(
                MetaHttpClient.create(settings, executor),
                Stream.concat(override.stream(), Stream.of(settings.prismMetaServer()))
                        .toList(),
                executor);
    }

    /**
     * Distinct packages one call may reach, and components its listing may hold. Real instances
     * need a handful; a hostile or broken graph ends here with a clear failure instead of
     * sending requests or growing a list for ever.
     */
    static final int MAX_PACKAGES = 512;

    /**
     * The component for {@code uid} followed by everything it requires, depth first
     * in requirement order; a package required twice is listed twice. Each package and
     * version is fetched once per call and its document shared by every place that requires
     * it; requirements of one component are fetched at the same time, up to
     * {@link #MAX_REQUESTS_IN_FLIGHT} requests of this service at once.
     *
     * @param version         the wanted version, or the package's first when empty
     * @param defaultVersions versions for requirements that do not suggest one
     */
    public CompletableFuture<List<Component>> getComponents(
            String uid, Optional<String> version, Map<String, String> defaultVersions) {
        Call call = new Call(new Key(uid, version), defaultVersions);
        return call.reach(call.root).handle((done, failed) -> call.result());
    }

    /** A package and the version wanted of it; the same key always names the same component. */
    private record Key(String uid, Optional<String> version) {}

    /** One {@code getComponents} call: the components it has fetched, each once. */
    private final class Call {
        private final Key root;
        private final Map<String, String> defaultVersions;
        private final Map<Key, Component> fetched = new ConcurrentHashMap<>();
        private final Set<Key> seen = ConcurrentHashMap.newKeySet();
        private final AtomicReference<Throwable> failure = new AtomicReference<>();

        Call(Key root, Map<String, String> defaultVersions) {
            this.root = root;
            this.defaultVersions = defaultVersions;
            seen.add(root);
        }

        private Key keyOf(Requirement requirement) {
            return new Key(
                    requirement.uid(),
                    requirement.version().or(() -> Optional.ofNullable(defaultVersions.get(requirement.uid()))));
        }

        /**
         * Fetches the package and, in parallel, every requirement no other branch has claimed yet.
         * Claimed keys are waited for only by the branch that claimed them, so a loop in the
         * graph never makes two branches wait for each other. After the first failure nothing
         * new is sent, and the call ends once the requests already sent have ended.
         */
        CompletableFuture<Void> reach(Key key) {
            return requests.submit(() -> failure.get() != null
                            ? CompletableFuture.<String>failedFuture(failure.get())
                            : fetchString(base -> base + key.uid()))
                    .thenApplyAsync(text -> Component.parseJson(JsonUtil.read(text), key.version()), executor)
                    .thenCompose(component -> {
                        fetched.put(key, component);
                        List<CompletableFuture<Void>> claimed = new ArrayList<>();
                        for (Requirement requirement : component.requirements()) {
                            Key next = keyOf(requirement);
                            if (!seen.add(next)) {
                                continue;
                            }
                            if (seen.size() > MAX_PACKAGES) {
                                failure.compareAndSet(
                                        null,
                                        new IllegalStateException("Prism metadata for " + root.uid()
                                                + " requires more than " + MAX_PACKAGES + " packages"));
                                break;
                            }
                            claimed.add(reach(next));
                        }
                        return CompletableFuture.allOf(claimed.toArray(CompletableFuture[]::new));
                    })
                    .whenComplete((done, failed) -> {
                        if (failed != null) {
                            failure.compareAndSet(null, FutureFailures.unwrap(failed));
                        }
                    });
        }

        /** The listing once every branch has ended, or the call's first failure. */
        List<Component> result() {
            Throwable failed = failure.get();
            if (failed != null) {
                throw new CompletionException(failed);
            }
            return listing(root);
        }

        /** The depth-first listing over the fetched components, requirement order kept. */
        List<Component> listing(Key root) {
            List<Component> result = new ArrayList<>();
            list(root, new ArrayList<>(), result);
            return result;
        }

        private void list(Key key, List<String> parents, List<Component> result) {
            if (parents.contains(key.uid())) {
                // The service's chains are meant to end; following a loop would never finish.
                List<String> chain = new ArrayList<>(parents);
                chain.add(key.uid());
                throw new IllegalStateException(
                        "Prism metadata requirements form a cycle: " + String.join(" -> ", chain));
            }
            if (result.size() >= MAX_PACKAGES) {
                throw new IllegalStateException(
                        "Prism metadata for " + root.uid() + " lists more than " + MAX_PACKAGES + " components");
            }
            Component component = fetched.get(key);
            result.add(component);
            parents.add(key.uid());
            for (Requirement requirement : component.requirements()) {
                list(keyOf(requirement), parents, result);
            }
            parents.remove(parents.size() - 1);
        }
    }
}
