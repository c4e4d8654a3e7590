package brenvo.meta;

import com.github.mizosoft.methanol.HttpHeadersTimeoutException;
import com.github.mizosoft.methanol.Methanol;
import java.io.IOException;
import java.net.URI;
import java.net.http.HttpConnectTimeoutException;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpResponse.BodyHandler;
import java.net.http.HttpResponse.BodySubscriber;
import java.net.http.HttpTimeoutException;
import java.nio.ByteBuffer;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.CompletionStage;
import java.util.concurrent.Flow;
import velmora.common.FutureFailures;

/**
 * The outermost step of every metadata request: a body must keep moving (no wait longer than
 * the stall limit for its next piece, and after the floor's grace time an average rate since the
 * head at or above the floor), and a failure of any limit, the client's own connect and head
 * limits included, reads as an {@link HttpTimeoutException} that names the address and the limit.
 */
final class HttpDeadlines implements Methanol.Interceptor {
    private final HttpLimits limits;
    private final PacingClock clock;

    HttpDeadlines(HttpLimits limits, PacingClock clock) {
        this.limits = limits;
        this.clock = clock;
    }

    @Override
    public <T> HttpResponse<T> intercept(HttpRequest request, Methanol.Interceptor.Chain<T> chain)
            throws IOException, InterruptedException {
        try {
            return paced(request, chain).forward(request);
        } catch (IOException e) {
            throw named(request.uri(), e) instanceof IOException io ? io : e;
        }
    }

    @Override
    public <T> CompletableFuture<HttpResponse<T>> interceptAsync(
            HttpRequest request, Methanol.Interceptor.Chain<T> chain) {
        return paced(request, chain).forwardAsync(request).handle((response, failure) -> {
            if (failure != null) {
                throw new CompletionException(named(request.uri(), FutureFailures.unwrap(failure)));
            }
            return response;
        });
    }

    private <T> Methanol.Interceptor.Chain<T> paced(HttpRequest request, Methanol.Interceptor.Chain<T> chain) {
        BodyHandler<T> handler = chain.bodyHandler();
        return chain.withBodyHandler(info -> new PacedSubscriber<>(request.uri(), handler.apply(info), limits, clock));
    }

    private Throwable named(URI address, Throwable failure) {
        HttpTimeoutException renamed;
        if (failure instanceof HttpConnectTimeoutException) {
            renamed = new HttpConnectTimeoutException("Could not connect to " + address
                    + " within the connect limit of " + HttpLimits.seconds(limits.connect()));
        } else if (failure instanceof HttpHeadersTimeoutException) {
            renamed = new HttpTimeoutException(
                    "No response head from " + address + " within the limit of " + HttpLimits.seconds(limits.head()));
        } else {
            return failure;
        }
        // The client's own failure stays attached: its trace says where the wait was.
        renamed.initCause(failure);
        return renamed;
    }

    /**
     * Passes a body on while checking its pace: at every piece, and by a timer set for the moment
     * the body would fail if nothing more arrived. The first failure cancels the transfer.
     */
    static final class PacedSubscriber<T> implements BodySubscriber<T> {
        private final URI address;
        private final BodySubscriber<T> downstream;
        private final HttpLimits limits;
        private final PacingClock clock;
        private final long startNanos;
        private long lastPieceNanos;
        private long received;
        private boolean ended;
        private Flow.Subscription subscription;

        PacedSubscriber(URI address, BodySubscriber<T> downstream, HttpLimits limits, PacingClock clock) {
            this.address = address;
            this.downstream = downstream;
            this.limits = limits;
            this.clock = clock;
            this.startNanos = clock.nanoTime();
            this.lastPieceNanos = startNanos;
        }

        @Override
        public CompletionStage<T> getBody() {
            return downstream.getBody();
        }

        @Override
        public void onSubscribe(Flow.Subscription subscription) {
            synchronized (this) {
                this.subscription = subscription;
                downstream.onSubscribe(subscription);
            }
            check();
        }

        @Override
        public synchronized void onNext(List<ByteBuffer> items) {
            if (ended) {
                return;
            }
            for (ByteBuffer item : items) {
                received += item.remaining();
            }
            lastPieceNanos = clock.nanoTime();
            downstream.onNext(items);
        }

        @Override
        public synchronized void onError(Throwable failure) {
            if (!ended) {
                ended = true;
                downstream.onError(failure);
            }
        }

        @Override
        public synchronized void onComplete() {
            if (!ended) {
                ended = true;
                downstream.onComplete();
            }
        }

        /** Fails the body when a limit has passed, else looks again when the next one would. */
        private void check() {
            long waitNanos;
            synchronized (this) {
                if (ended) {
                    return;
                }
                long now = clock.nanoTime();
                long stallAt = lastPieceNanos + limits.stall().toNanos();
                long floorAt = startNanos + Math.max(limits.floorAfter().toNanos(), floorNanos());
                if (now - stallAt >= 0) {
                    fail(new HttpTimeoutException("The body from " + address + " stalled: nothing arrived for "
                            + HttpLimits.seconds(limits.stall())));
                    return;
                }
                if (now - floorAt >= 0) {
                    fail(new HttpTimeoutException("The body from " + address + " arrived slower than the floor of "
                            + limits.floorBytesPerSecond() + " bytes/s after " + HttpLimits.seconds(limits.floorAfter())
                            + " (" + received + " bytes in " + (now - startNanos) / 1_000_000 + " ms)"));
                    return;
                }
                waitNanos = Math.min(stallAt, floorAt) - now;
            }
            clock.runAfter(waitNanos + 1_000_000, this::check);
        }

        /** How long the bytes received so far may take at the floor rate. */
        private long floorNanos() {
            if (limits.floorBytesPerSecond() == 0) {
                return Long.MAX_VALUE / 4;
            }
            double seconds = (double) received / limits.floorBytesPerSecond();
            return (long) Math.min(seconds * 1e9, Long.MAX_VALUE / 4);
        }

        /** The body ends with this failure first; cancelling then closes the connection. */
        private void fail(HttpTimeoutException failure) {
            ended = true;
            downstream.onError(failure);
            if (subscription != null) {
                subscription.cancel();
            }
        }
    }
}
