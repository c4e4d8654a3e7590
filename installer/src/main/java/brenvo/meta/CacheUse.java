package brenvo.meta;

import java.net.http.HttpRequest;
import java.util.Optional;
import java.util.concurrent.ThreadLocalRandom;

/**
 * Whether a request may be answered by a cache between the installer and a service (a content
 * delivery network, a school's proxy), or must reach the service itself.
 *
 * <p>Going past a cache takes a query parameter no cache has seen before, since most caches (and
 * content delivery networks by default) ignore a client's {@code Cache-Control} and answer from
 * what they hold for the same address. The {@code no-cache} headers are added for the caches that
 * honour them. Static servers and object stores ignore the query.
 */
record CacheUse(Optional<String> freshToken) {
    /** The query parameter that makes an address no cache has seen. */
    static final String FRESH_PARAMETER = "fresh";

    /** Any cache on the way may answer: every request but a confirming one. */
    static final CacheUse ANY_CACHE = new CacheUse(Optional.empty());

    /**
     * A request that only the service itself answers. The token only has to be new to the caches
     * on the way, not secret, so a fast non-cryptographic random number serves.
     */
    static CacheUse pastCaches() {
        return new CacheUse(
                Optional.of(Long.toUnsignedString(ThreadLocalRandom.current().nextLong(), 36)));
    }

    boolean bypassesCaches() {
        return freshToken.isPresent();
    }

    /** The address to ask: {@code address} itself, or with the fresh parameter added past caches. */
    String address(String address) {
        return freshToken
                .map(token -> address + (address.contains("?") ? "&" : "?") + FRESH_PARAMETER + "=" + token)
                .orElse(address);
    }

    /** Adds the headers that ask caches which honour them to go to the service. */
    HttpRequest.Builder headers(HttpRequest.Builder request) {
        if (bypassesCaches()) {
            // Pragma for HTTP/1.0 proxies, which do not know Cache-Control.
            request.header("Cache-Control", "no-cache").header("Pragma", "no-cache");
        }
        return request;
    }
}
