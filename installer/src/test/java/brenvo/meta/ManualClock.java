package brenvo.meta;

import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/** A clock for body pacing that moves only when a test moves it; due checks run on the test's thread. */
final class ManualClock implements PacingClock {
    private record Pending(long at, Runnable task) {}

    private final List<Pending> pending = new ArrayList<>();
    private long now;

    @Override
    public synchronized long nanoTime() {
        return now;
    }

    @Override
    public synchronized void runAfter(long nanos, Runnable task) {
        pending.add(new Pending(now + nanos, task));
        notifyAll();
    }

    /** Waits until some body is being paced, that is a check is waiting for its time. */
    synchronized void awaitPacing(Duration limit) throws InterruptedException {
        long end = System.nanoTime() + limit.toNanos();
        while (pending.isEmpty()) {
            long left = end - System.nanoTime();
            if (left <= 0) {
                throw new AssertionError("no body was paced within " + limit);
            }
            TimeUnit.NANOSECONDS.timedWait(this, left);
        }
    }

    /** Moves the time on and runs every check that has become due. */
    void advance(Duration by) {
        List<Runnable> due = new ArrayList<>();
        synchronized (this) {
            now += by.toNanos();
            pending.removeIf(p -> {
                if (p.at() - now <= 0) {
                    due.add(p.task());
                    return true;
                }
                return false;
            });
        }
        due.forEach(Runnable::run);
    }
}
