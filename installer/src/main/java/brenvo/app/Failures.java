package brenvo.app;

import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutionException;

/** What the completion handling reads from a failed result. */
final class Failures {
    private Failures() {
    }

    /** The failure inside the completion wrappers that futures put around it. */
    static Throwable unwrap(Throwable failure) {
        while ((failure instanceof CompletionException || failure instanceof ExecutionException)
                && failure.getCause() != null) {
            failure = failure.getCause();
        }
        return failure;
    }

    static boolean isCancellation(Throwable failure) {
        return unwrap(failure) instanceof CancellationException;
    }

    /**
     * The text shown after the error box's message: the failure's own message, or for
     * a failure without one its kind in words ("Null pointer exception"), never "null".
     */
    static String describe(Throwable failure) {
        Throwable cause = unwrap(failure);
        String message = cause.getMessage();
        if (message != null && !message.isBlank()) {
            return message;
        }
        return kindInWords(cause.getClass().getSimpleName());
    }

    /** "IllegalStateException" becomes "Illegal state exception". */
    static String kindInWords(String simpleName) {
        String spaced = simpleName.replaceAll("(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", " ");
        return spaced.isEmpty() ? "Unknown failure"
                : spaced.substring(0, 1) + spaced.substring(1).toLowerCase(java.util.Locale.ROOT);
    }
}
