package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.net.URI;
import java.net.http.HttpResponse.BodySubscribers;
import java.net.http.HttpTimeoutException;
import java.nio.ByteBuffer;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.Flow;
import java.util.concurrent.atomic.AtomicBoolean;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The pacing rules of a body on a clock the test moves, with pieces handed in directly: a body
 * may take any time as long as pieces keep coming and the average rate holds the floor.
 */
class BodyPacingTest {
    private static final URI ADDRESS = URI.create("http://127.0.0.1:1/doc");
    /** Stall 2 s; from 5 s on, at least 1000 bytes/s on average since the head. */
    private static final HttpLimits LIMITS = new HttpLimits(
            Duration.ofSeconds(10), Duration.ofSeconds(10), Duration.ofSeconds(2), Duration.ofSeconds(5), 1000);

    @ParameterizedTest(name = "{0} pieces of {1} bytes every {2} ms: {3}")
    @CsvSource(delimiter = '|', textBlock = """
        600 | 1500 | 1000 | done
        3   | 10   | 1000 | done
        20  | 500  | 1000 | The body from http://127.0.0.1:1/doc arrived slower than the floor of 1000 bytes/s after 5 s (2500 bytes in 5100 ms)
        5   | 5000 | 2500 | The body from http://127.0.0.1:1/doc stalled: nothing arrived for 2 s
        """)
    void pacing(int pieces, int size, long everyMillis, String expected) {
        ManualClock clock = new ManualClock();
        HttpDeadlines.PacedSubscriber<byte[]> body =
                new HttpDeadlines.PacedSubscriber<>(ADDRESS, BodySubscribers.ofByteArray(), LIMITS, clock);
        AtomicBoolean cancelled = new AtomicBoolean();
        body.onSubscribe(new Flow.Subscription() {
            @Override
            public void request(long n) {}

            @Override
            public void cancel() {
                cancelled.set(true);
            }
        });
        CompletableFuture<byte[]> result = body.getBody().toCompletableFuture();
        for (int i = 0; i < pieces && !result.isDone(); i++) {
            // Time passes in small steps, as it does, so a check falls due where it would.
            for (long passed = 0; passed < everyMillis; passed += 100) {
                clock.advance(Duration.ofMillis(100));
            }
            body.onNext(List.of(ByteBuffer.wrap(new byte[size])));
        }
        body.onComplete();

        if (expected.equals("done")) {
            assertEquals(pieces * size, result.join().length);
            return;
        }
        Throwable failure = result.handle((value, e) -> e).join();
        assertInstanceOf(HttpTimeoutException.class, failure);
        assertEquals(expected, failure.getMessage());
        assertTrue(cancelled.get(), "the transfer was not cancelled");
    }
}
