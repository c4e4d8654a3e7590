package velmora.common;

import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutionException;
import org.junit.jupiter.api.Test;

class FutureFailuresTest {
    private static final IOException CAUSE = new IOException("HTTP status 500");

    @Test
    void digsThroughEveryLayerOfWrappersButNoFurther() {
        // A failure that has a cause of its own is the real failure, whatever its cause.
        IOException withCause = new IOException("Failed to save", new IllegalStateException("inner"));
        CompletionException bare = new CompletionException(null);
        Object[][] cases = {
            {CAUSE, CAUSE},
            {new CompletionException(CAUSE), CAUSE},
            {new ExecutionException(new CompletionException(new CompletionException(CAUSE))), CAUSE},
            {new CompletionException(withCause), withCause},
            {bare, bare},
        };
        for (Object[] c : cases) {
            assertSame(c[1], FutureFailures.unwrap((Throwable) c[0]), String.valueOf(c[0]));
        }
    }

    @Test
    void awaitThrowsTheFailureOfAChainedFutureAsItIs() {
        CompletableFuture<String> chained = CompletableFuture.<String>failedFuture(CAUSE)
                .thenApplyAsync(String::strip)
                .thenCompose(CompletableFuture::completedFuture);
        assertSame(CAUSE, assertThrows(IOException.class, () -> FutureFailures.await(chained)));

        StackOverflowError error = new StackOverflowError();
        ExecutionException wrapped = assertThrows(
                ExecutionException.class,
                () -> FutureFailures.await(CompletableFuture.failedFuture(new CompletionException(error))));
        assertSame(error, wrapped.getCause());
    }
}
