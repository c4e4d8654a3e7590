package brenvo.installer;

import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Future;
import java.util.function.Supplier;
import velmora.common.FutureFailures;

/**
 * Runs one installation as a single job on the framework: a top-level task with
 * its declared steps, each step a sub-task that is closed whatever happens, and
 * the first failure handed to the returned future.
 */
public final class InstallJob {
    /** The steps of an installation, run on the framework's executor. */
    @FunctionalInterface
    public interface Body {
        void run(AppFramework.Task top) throws Exception;
    }

    /** The work of one step. */
    @FunctionalInterface
    public interface StepBody<T> {
        T run() throws Exception;
    }

    /** The work of one step that gives nothing back. */
    @FunctionalInterface
    public interface VoidStepBody {
        void run() throws Exception;
    }

    /** Carries a failure that ends the installation as it is, without the step's own message. */
    private static final class PassedOn extends RuntimeException {
        PassedOn(Throwable cause) {
            super(cause);
        }
    }

    private InstallJob() {}

    /**
     * Submits the installation and answers at once. The future fails with a
     * {@link CancellationException} when the user stopped it, else with the first
     * step's failure.
     */
    public static CompletableFuture<Void> run(AppFramework app, String titleKey, int steps, Body body) {
        CompletableFuture<Void> result = new CompletableFuture<>();
        try {
            app.execute(() -> {
                // The top-level task is closed before the future completes, so whoever waits on the
                // future sees the progress display already ended.
                Throwable failure = null;
                try (AppFramework.Task top = app.start(titleKey)) {
                    top.expect(steps);
                    body.run(top);
                } catch (PassedOn e) {
                    failure = e.getCause();
                } catch (Throwable e) {
                    failure = e;
                }
                if (failure == null) {
                    result.complete(null);
                } else {
                    result.completeExceptionally(failure);
                }
            });
        } catch (RuntimeException e) {
            result.completeExceptionally(e);
        }
        return result;
    }

    /**
     * Runs one step as a sub-task of {@code top}. Any failure becomes
     * {@code failureMessage} with the cause attached; a cancellation, or a failure
     * passed on by {@link #awaitPassingOn}, leaves the step as it is.
     */
    public static <T> T step(AppFramework.Task top, String failureMessage, StepBody<T> body, String key, Object... args)
            throws InstallStepException {
        try (AppFramework.Task ignored = top.start(key, args)) {
            return body.run();
        } catch (CancellationException | PassedOn e) {
            throw e;
        } catch (Exception e) {
            throw new InstallStepException(failureMessage, FutureFailures.unwrap(e));
        }
    }

    public static void step(AppFramework.Task top, String failureMessage, VoidStepBody body, String key, Object... args)
            throws InstallStepException {
        step(
                top,
                failureMessage,
                () -> {
                    body.run();
                    return null;
                },
                key,
                args);
    }

    /**
     * A request the installation starts before the step that waits for it; a failure to even start
     * it is kept for that step, like any failure of the request itself.
     */
    public static <T> CompletableFuture<T> startEarly(Supplier<CompletableFuture<T>> request) {
        try {
            return request.get();
        } catch (RuntimeException e) {
            return CompletableFuture.failedFuture(e);
        }
    }

    /** Waits for a service result; its failure ends the installation with the service's own error. */
    public static <T> T awaitPassingOn(Future<T> future) {
        try {
            return future.get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new PassedOn(e);
        } catch (ExecutionException | CancellationException e) {
            throw new PassedOn(FutureFailures.unwrap(e));
        }
    }

    /** Waits for a service result; its failure is the step's to describe. */
    public static <T> T await(Future<T> future) throws Exception {
        return FutureFailures.await(future);
    }
}
