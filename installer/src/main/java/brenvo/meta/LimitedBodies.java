package brenvo.meta;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.net.URI;
import java.net.http.HttpResponse.BodyHandler;
import java.net.http.HttpResponse.BodySubscriber;
import java.net.http.HttpResponse.BodySubscribers;
import java.nio.ByteBuffer;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionStage;
import java.util.concurrent.Flow;
import velmora.common.DocumentText;

/**
 * Body handlers that read a whole body but give up with an {@link IOException} once it
 * passes a byte limit. The client undoes gzip and deflate before these handlers see the
 * bytes, so the limit counts what the body inflates to: a small compressed body that
 * would inflate to gigabytes ends the read instead of the heap.
 */
final class LimitedBodies {
    private LimitedBodies() {}

    static BodyHandler<byte[]> bytes(URI address, long limit) {
        return info -> info.statusCode() != 200 ? unwanted() : new LimitedSubscriber(address, limit);
    }

    /** Text in the charset the content type names, UTF-8 when it names none or an unknown one. */
    static BodyHandler<String> string(URI address, long limit) {
        return info -> info.statusCode() != 200
                ? unwanted()
                : BodySubscribers.mapping(
                        new LimitedSubscriber(address, limit),
                        bytes -> DocumentText.decode(
                                bytes, info.headers().firstValue("Content-Type").orElse(null)));
    }

    /**
     * The body of an answer other than 200, which nobody reads: its status says what failed. It is
     * not read at all, so an error page larger than the document's limit (a proxy's, say) cannot
     * hide that status behind a size failure.
     */
    private static <T> BodySubscriber<T> unwanted() {
        return new BodySubscriber<>() {
            @Override
            public CompletionStage<T> getBody() {
                return CompletableFuture.completedFuture(null);
            }

            @Override
            public void onSubscribe(Flow.Subscription subscription) {
                subscription.cancel();
            }

            @Override
            public void onNext(List<ByteBuffer> items) {}

            @Override
            public void onError(Throwable failure) {}

            @Override
            public void onComplete() {}
        };
    }

    private static final class LimitedSubscriber implements BodySubscriber<byte[]> {
        private final URI address;
        private final long limit;
        private final CompletableFuture<byte[]> result = new CompletableFuture<>();
        private final ByteArrayOutputStream received = new ByteArrayOutputStream();
        private Flow.Subscription subscription;

        LimitedSubscriber(URI address, long limit) {
            this.address = address;
            this.limit = limit;
        }

        @Override
        public CompletionStage<byte[]> getBody() {
            return result;
        }

        @Override
        public void onSubscribe(Flow.Subscription subscription) {
            this.subscription = subscription;
            subscription.request(Long.MAX_VALUE);
        }

        @Override
        public void onNext(List<ByteBuffer> items) {
            if (result.isDone()) {
                return;
            }
            for (ByteBuffer item : items) {
                if (item.remaining() > limit - received.size()) {
                    subscription.cancel();
                    received.reset();
                    result.completeExceptionally(new IOException(
                            "The response from " + address + " is larger than the limit of " + limit + " bytes"));
                    return;
                }
                byte[] chunk = new byte[item.remaining()];
                item.get(chunk);
                received.writeBytes(chunk);
            }
        }

        @Override
        public void onError(Throwable failure) {
            result.completeExceptionally(failure);
        }

        @Override
        public void onComplete() {
            result.complete(received.toByteArray());
        }
    }
}
