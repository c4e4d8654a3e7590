package brenvo.meta;

import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;

/**
 * The time a body's pacing is measured in: a monotonic clock, and a way to run the next check
 * later. The real one is {@link #SYSTEM}; tests give one they move by hand, so the limits can
 * be checked without waiting them out.
 */
interface PacingClock {
    PacingClock SYSTEM = new PacingClock() {
        @Override
        public long nanoTime() {
            return System.nanoTime();
        }

        @Override
        public void runAfter(long nanos, Runnable task) {
            CompletableFuture.delayedExecutor(nanos, TimeUnit.NANOSECONDS).execute(task);
        }
    };

    long nanoTime();

    /** Runs {@code task} once, about {@code nanos} from now, on some other thread. */
    void runAfter(long nanos, Runnable task);
}
