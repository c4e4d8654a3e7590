package velmora.common;

import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Future;

/** Reads the real failure out of the wrappers that futures put around it. */
public final class FutureFailures {
    private FutureFailures() {}

    /**
     * The failure inside any number of {@link CompletionException} and {@link ExecutionException}
     * layers; a wrapper without a cause is itself the failure.
     */
    public static Throwable unwrap(Throwable failure) {
        while ((failure instanceof CompletionException || failure instanceof ExecutionException)
                && failure.getCause() != null) {
            failure = failure.getCause();
        }
        return failure;
    }

    /**
     * Waits for the future's value. Its failure is thrown as it is, without the wrappers;
     * a failure that is no {@link Exception} (an {@link Error}) stays inside an
     * {@link ExecutionException}.
     */
    public static <T> T await(Future<T> future) throws Exception {
        try {
            return future.get();
        } catch (ExecutionException e) {
            Throwable cause = unwrap(e);
            throw cause instanceof Exception exception ? exception : new ExecutionException(cause);
        }
    }
}
