package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertThrows;

import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import velmora.common.FutureFailures;

final class Futures {
    private Futures() {}

    /** The failure a future completed with, unwrapped from the completion wrappers. */
    static Throwable failureOf(CompletableFuture<?> future) {
        ExecutionException e = assertThrows(ExecutionException.class, future::get);
        return FutureFailures.unwrap(e);
    }
}
