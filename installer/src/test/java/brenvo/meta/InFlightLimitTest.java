package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;

import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class InFlightLimitTest {
    static Stream<Arguments> brokenCalls() {
        return Stream.of(
                Arguments.of("throws a runtime exception", IllegalStateException.class, (Supplier<?>) () -> {
                    throw new IllegalStateException("broken");
                }),
                Arguments.of("throws an error", AssertionError.class, (Supplier<?>) () -> {
                    throw new AssertionError("broken");
                }),
                Arguments.of("answers no future", NullPointerException.class, (Supplier<?>) () -> null));
    }

    /** With one slot, a call that breaks before it starts must still free it for the call behind it. */
    @ParameterizedTest(name = "a call that {0}")
    @MethodSource("brokenCalls")
    @SuppressWarnings("unchecked")
    void aBrokenCallFreesItsSlot(String what, Class<? extends Throwable> kind, Supplier<?> broken) throws Exception {
        try (ExecutorService executor = Executors.newVirtualThreadPerTaskExecutor()) {
            InFlightLimit limit = new InFlightLimit(1, executor);
            CompletableFuture<String> failed = limit.submit((Supplier<CompletableFuture<String>>) broken);
            CompletableFuture<String> next = limit.submit(() -> CompletableFuture.completedFuture("next"));

            assertInstanceOf(kind, failed.handle((value, e) -> e).get(10, TimeUnit.SECONDS));
            assertEquals("next", next.get(10, TimeUnit.SECONDS));
        }
    }
}
