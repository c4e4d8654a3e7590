package brenvo.app;

import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionStage;

/**
 * When the first window of the process has painted: work that the window does not need
 * (the HTTP client and its TLS set-up) waits for this, so it does not take the few cores
 * of a small machine from the first paint. Complete from the start unless the windows were
 * prepared; kept apart from {@link InstallerGui} so that the application without a window
 * reads it without loading the windowing toolkit.
 */
final class FirstPaint {
    private static volatile CompletableFuture<Void> painted = CompletableFuture.completedFuture(null);

    private FirstPaint() {}

    static CompletionStage<Void> stage() {
        return painted;
    }

    /** Set by {@link InstallerGui#prepare()} before any window exists. */
    static void awaitFrom(CompletableFuture<Void> firstPaint) {
        painted = firstPaint;
    }
}
