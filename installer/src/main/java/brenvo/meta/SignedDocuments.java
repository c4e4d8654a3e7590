package brenvo.meta;

import brenvo.util.Verifier;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.Executor;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import velmora.common.FutureFailures;

/**
 * Documents of the update service with their Ed25519 signature beside them at {@code <path>.sig}.
 * Both of a pair are asked for at once, so a pair costs one round trip.
 *
 * <p>A publish rewrites a document and its signature in place. A cache between us and the service
 * that holds one of the two from before the publish and the other from after it (each object
 * expires on its own) serves a pair that does not match, for as long as its lifetimes differ. So a
 * pair that does not match is fetched once more past every cache ({@link CacheUse#pastCaches()}),
 * and only a fresh pair that does not match either is refused. A document signed by another key
 * is refused the same way, one round trip later.
 */
final class SignedDocuments {
    private static final Logger LOGGER = LoggerFactory.getLogger(SignedDocuments.class);
    static final String SIGNATURE_SUFFIX = ".sig";

    /** Fetches one path of the service, answered by a cache or only by the service as told. */
    @FunctionalInterface
    interface Source<T> {
        CompletableFuture<T> fetch(String path, CacheUse caches);
    }

    private record Pair(String text, byte[] signature) {
        boolean matches(Verifier verifier) {
            // A verifier may be shared by calls running at once; its engine may not.
            synchronized (verifier) {
                return verifier.verify(text, signature);
            }
        }
    }

    private final Source<String> documents;
    private final Source<byte[]> signatures;
    private final Executor executor;

    SignedDocuments(Source<String> documents, Source<byte[]> signatures, Executor executor) {
        this.documents = documents;
        this.signatures = signatures;
        this.executor = executor;
    }

    /**
     * The document at {@code path}, its signature checked when a verifier is given (no signature is
     * asked for without one). A pair that does not match even past the caches fails the call with a
     * {@link SecurityException} of {@code invalidMessage}.
     */
    CompletableFuture<String> fetch(String path, Optional<Verifier> verifier, String invalidMessage) {
        return checked(start(path, verifier.isPresent()), verifier, invalidMessage);
    }

    /**
     * A document asked for before the key to check it with is known: the requests leave now, the
     * check waits for {@link #checked}. The signature is asked for only when {@code withSignature}.
     */
    record Early(String path, CompletableFuture<String> text, Optional<CompletableFuture<byte[]>> signature) {}

    Early start(String path, boolean withSignature) {
        CompletableFuture<String> text = documents.fetch(path, CacheUse.ANY_CACHE);
        return new Early(
                path,
                text,
                withSignature
                        ? Optional.of(signatures.fetch(path + SIGNATURE_SUFFIX, CacheUse.ANY_CACHE))
                        : Optional.empty());
    }

    /**
     * The text of a document started early, checked as {@link #fetch} checks it; a signature that was
     * not asked for is asked for now, when a verifier needs one.
     */
    CompletableFuture<String> checked(Early early, Optional<Verifier> verifier, String invalidMessage) {
        if (verifier.isEmpty()) {
            return early.text();
        }
        CompletableFuture<byte[]> signature = early.signature()
                .orElseGet(() -> signatures.fetch(early.path() + SIGNATURE_SUFFIX, CacheUse.ANY_CACHE));
        return early.text()
                .thenCombine(signature, Pair::new)
                .thenComposeAsync(
                        pair -> {
                            if (pair.matches(verifier.get())) {
                                return CompletableFuture.completedFuture(pair.text());
                            }
                            LOGGER.warn(
                                    "The signature of {} does not match it; asking the service itself for both,"
                                            + " past any cache that may hold one of them from before a publish",
                                    early.path());
                            return pair(early.path(), CacheUse.pastCaches())
                                    .handleAsync(
                                            (fresh, failure) ->
                                                    confirmed(fresh, failure, verifier.get(), invalidMessage),
                                            executor);
                        },
                        executor);
    }

    private static String confirmed(Pair fresh, Throwable failure, Verifier verifier, String invalidMessage) {
        if (failure != null) {
            // The fresh pair could not be fetched: that failure says more than the mismatch before it.
            Throwable cause = FutureFailures.unwrap(failure);
            cause.addSuppressed(new SecurityException(invalidMessage));
            throw new CompletionException(cause);
        }
        if (!fresh.matches(verifier)) {
            throw new SecurityException(invalidMessage);
        }
        return fresh.text();
    }

    /** Document and signature, both requests in flight together; a failed document's failure wins. */
    private CompletableFuture<Pair> pair(String path, CacheUse caches) {
        CompletableFuture<String> text = documents.fetch(path, caches);
        CompletableFuture<byte[]> signature = signatures.fetch(path + SIGNATURE_SUFFIX, caches);
        return text.thenCombine(signature, Pair::new);
    }
}
