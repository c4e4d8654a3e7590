package brenvo.meta;

import brenvo.util.HandledFailures;
import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.Executor;
import java.util.function.Function;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;
import velmora.common.FutureFailures;
import velmora.common.NetworkFailures;
import velmora.common.proxy.ProxyRule;

/**
 * A service reached at one or more base addresses, tried in order: the first
 * answer with status 200 wins, and when all fail the last failure is passed on,
 * carrying the earlier ones as suppressed failures.
 */
public abstract class AbstractMeta {
    private static final Logger LOGGER = LoggerFactory.getLogger(AbstractMeta.class);

    protected final HttpClient httpClient;
    protected final List<String> metaServers;
    protected final Executor executor;

    /**
     * The largest metadata document read, counted after decoding. Real ones stay far below it;
     * a body beyond it fails its attempt with an IOException instead of filling the heap.
     */
    static final long DOCUMENT_LIMIT = 8L << 20;

    protected AbstractMeta(HttpClient httpClient, List<String> metaServers, Executor executor) {
        this.httpClient = httpClient;
        List<String> bases = new ArrayList<>(metaServers.size());
        for (String base : metaServers) {
            bases.add(withSlash(base));
        }
        this.metaServers = List.copyOf(bases);
        this.executor = executor;
    }

    static String withSlash(String base) {
        return base.endsWith("/") ? base : base + "/";
    }

    public List<String> metaServers() {
        return metaServers;
    }

    /** A document as text, at most {@link #DOCUMENT_LIMIT} bytes once decoded. */
    protected CompletableFuture<String> fetchString(Function<String, String> addressRule) {
        return fetchString(addressRule, DOCUMENT_LIMIT, CacheUse.ANY_CACHE);
    }

    /**
     * A document as text, at most {@code limit} bytes once decoded, answered by a cache on the way
     * or only by the service, as {@code caches} says.
     */
    protected CompletableFuture<String> fetchString(Function<String, String> addressRule, long limit, CacheUse caches) {
        return fetch(addressRule, caches, address -> LimitedBodies.string(address, limit));
    }

    /** A body as bytes, at most {@code limit} bytes once decoded. */
    protected CompletableFuture<byte[]> fetchBytes(Function<String, String> addressRule, long limit) {
        return fetchBytes(addressRule, limit, CacheUse.ANY_CACHE);
    }

    /** The same, answered by a cache on the way or only by the service, as {@code caches} says. */
    protected CompletableFuture<byte[]> fetchBytes(Function<String, String> addressRule, long limit, CacheUse caches) {
        return fetch(addressRule, caches, address -> LimitedBodies.bytes(address, limit));
    }

    private <T> CompletableFuture<T> fetch(
            Function<String, String> addressRule, CacheUse caches, Function<URI, HttpResponse.BodyHandler<T>> body) {
        // Before any request is built: building one loads Java's HTTP client, which reads whether
        // a proxy may get Basic credentials on a tunnel only then. Read once; later calls cost nothing.
        ProxyRule.forThisMachine();
        // Every full address is made before anything is sent, so text that is not a URI fails the call at once.
        List<URI> addresses = new ArrayList<>();
        try {
            for (String server : metaServers) {
                addresses.add(new URI(caches.address(addressRule.apply(server))));
            }
        } catch (Exception e) {
            return CompletableFuture.failedFuture(e);
        }
        // The requests are built up front too. A URI that makes no request (Prism's empty override gives
        // a bare path) fails only its own attempt: the next base address is still tried.
        List<Attempt> attempts =
                addresses.stream().map(address -> Attempt.of(address, caches)).toList();
        return attempt(attempts, 0, body, List.of());
    }

    /** One base address's request, or why none could be built from its address. */
    private record Attempt(URI address, HttpRequest request, RuntimeException unusable) {
        static Attempt of(URI address, CacheUse caches) {
            try {
                return new Attempt(
                        address,
                        caches.headers(HttpRequest.newBuilder(address)).GET().build(),
                        null);
            } catch (IllegalArgumentException e) {
                return new Attempt(address, null, e);
            }
        }
    }

    private <T> CompletableFuture<T> attempt(
            List<Attempt> attempts,
            int index,
            Function<URI, HttpResponse.BodyHandler<T>> body,
            List<Throwable> earlier) {
        return send(attempts.get(index), body)
                .handleAsync(
                        (result, failure) -> {
                            if (failure == null) {
                                return CompletableFuture.completedFuture(result);
                            }
                            Throwable cause = FutureFailures.unwrap(failure);
                            if (index + 1 >= attempts.size()) {
                                earlier.stream().filter(e -> e != cause).forEach(cause::addSuppressed);
                                return CompletableFuture.<T>failedFuture(cause);
                            }
                            HandledFailures.log(LOGGER, Level.ERROR, "HTTP request failed", cause);
                            List<Throwable> failures = new ArrayList<>(earlier);
                            failures.add(cause);
                            return attempt(attempts, index + 1, body, failures);
                        },
                        executor)
                .thenCompose(Function.identity());
    }

    private <T> CompletableFuture<T> send(Attempt attempt, Function<URI, HttpResponse.BodyHandler<T>> body) {
        URI address = attempt.address();
        LOGGER.info("Sending HTTP request to {} ", address);
        if (attempt.unusable() != null) {
            return CompletableFuture.failedFuture(attempt.unusable());
        }
        return httpClient
                .sendAsync(attempt.request(), body.apply(address))
                .handle((response, failure) -> {
                    if (failure != null) {
                        // The address and the cause in plain words, outermost, so a proxy's own words stay.
                        throw new CompletionException(NetworkFailures.named(address, FutureFailures.unwrap(failure)));
                    }
                    return response;
                })
                .thenApplyAsync(
                        response -> {
                            LOGGER.info("Got response from {} (status {}) ", address, response.statusCode());
                            if (response.statusCode() != 200) {
                                throw new CompletionException(new IOException(
                                        "HTTP status " + response.statusCode() + " for URL " + address));
                            }
                            return response.body();
                        },
                        executor);
    }
}
