package brenvo.meta;

import java.util.ArrayDeque;
import java.util.Objects;
import java.util.Queue;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.Executor;
import java.util.function.Supplier;

/**
 * Starts asynchronous calls with at most a fixed number unfinished at a time; the others
 * wait in arrival order and start on the executor as earlier ones finish. Nothing blocks.
 */
final class InFlightLimit {
    private final int limit;
    private final Executor executor;
    private final Queue<Runnable> waiting = new ArrayDeque<>();
    private int running;

    InFlightLimit(int limit, Executor executor) {
        this.limit = limit;
        this.executor = executor;
    }

    <T> CompletableFuture<T> submit(Supplier<CompletableFuture<T>> call) {
        CompletableFuture<T> result = new CompletableFuture<>();
        Runnable start = () -> {
            CompletableFuture<T> started;
            try {
                started = Objects.requireNonNull(call.get(), "the call answered no future");
            } catch (Throwable e) {
                // Whatever the call throws, its slot must come free, or the calls behind it never start.
                started = CompletableFuture.failedFuture(e);
            }
            started.whenComplete((value, failure) -> {
                finished();
                if (failure != null) {
                    result.completeExceptionally(failure);
                } else {
                    result.complete(value);
                }
            });
        };
        boolean startNow;
        synchronized (this) {
            startNow = running < limit;
            if (startNow) {
                running++;
            } else {
                waiting.add(start);
            }
        }
        if (startNow) {
            start.run();
        }
        return result;
    }

    private void finished() {
        Runnable next;
        synchronized (this) {
            next = waiting.poll();
            if (next == null) {
                running--;
            }
        }
        // On the executor, so a chain of calls that finish at once cannot grow this stack.
        if (next != null) {
            executor.execute(next);
        }
    }
}
