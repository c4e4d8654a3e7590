package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.net.URI;
import java.net.http.HttpTimeoutException;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.testkit.fabric.FabricMetaService;

/**
 * Services that answer too slowly, or not at all, fail their attempt within the limits, with a
 * message that names the address and the limit, and the next base address is tried. The body's
 * pace is measured on a clock the test moves, so its limits are passed without being waited
 * out (the rules themselves: {@link BodyPacingTest}); the client's own connect and head limits
 * run in real time, shortened to a fraction of a second, and one body case runs in real time
 * to show the real clock is wired in.
 */
class SlowServicesTest extends LocalWorldTest {
    private static final Duration SHORT = Duration.ofMillis(300);
    /** Body limits on the test's clock; the head comes at once in these cases, so its limit is roomy. */
    private static final HttpLimits PACED = new HttpLimits(
            Duration.ofSeconds(10), Duration.ofSeconds(10), Duration.ofMillis(1500), Duration.ofMillis(1500), 4096);

    private static final HttpLimits REAL_TIME = new HttpLimits(SHORT, SHORT, SHORT, SHORT, 4096);
    /** About 60 kB, so a steady trickle of it outlasts every limit above. */
    private static final String BIG_PROFILE =
            Json.object("id", "big", "padding", "x".repeat(60_000)).toString();

    private FabricMetaService fabric() {
        FabricMetaService fabric = new FabricMetaService();
        fabric.mountInto(world);
        fabric.putProfile("1.21.8", "0.17.2", BIG_PROFILE);
        return fabric;
    }

    private FabricMeta meta(List<String> mirrors, HttpLimits limits, PacingClock clock) {
        return new FabricMeta(
                MetaHttpClient.create("https://velmora.example/", executor, limits, clock), mirrors, executor);
    }

    /** The mirror's address with fault prefixes in front of its path. */
    private static String faulty(String prefixes, String mirror) {
        return world.base() + prefixes + URI.create(mirror).getPath();
    }

    private static String profileAddress(String mirror) {
        return mirror + "v2/versions/loader/1.21.8/0.17.2/profile/json";
    }

    @Test
    void aBodyThatStallsFailsOnThePacingClock() throws Exception {
        String mirror = faulty("/_slowbody/5000", fabric().mirror(0));
        ManualClock clock = new ManualClock();
        CompletableFuture<Json> result = meta(List.of(mirror), PACED, clock).getProfile("1.21.8", "0.17.2");

        clock.awaitPacing(Duration.ofSeconds(30));
        clock.advance(Duration.ofMillis(1499));
        assertFalse(result.isDone(), "failed before the limit");
        // Past the limit, in steps: a check the client's threads schedule a moment late still falls due.
        for (int step = 0; step < 200 && !result.isDone(); step++) {
            clock.advance(Duration.ofMillis(100));
            Thread.sleep(5);
        }

        Throwable failure = Futures.failureOf(result);
        assertInstanceOf(HttpTimeoutException.class, failure, () -> stackTrace(failure));
        assertEquals(
                "The body from " + profileAddress(mirror) + " stalled: nothing arrived for 1.5 s",
                failure.getMessage());
    }

    @Test
    void aBodyThatKeepsMovingFinishes() throws Exception {
        String mirror = faulty("/_trickle/6000/10", fabric().mirror(0));
        assertEquals(
                Json.read(BIG_PROFILE),
                meta(List.of(mirror), PACED, new ManualClock())
                        .getProfile("1.21.8", "0.17.2")
                        .get());
    }

    @ParameterizedTest(name = "{0} in real time")
    @CsvSource(delimiter = '|', textBlock = """
        /_silent            | No response head from {url} within the limit of 0.3 s
        /_slowhead/5000     | No response head from {url} within the limit of 0.3 s
        /_slowbody/5000     | The body from {url} stalled: nothing arrived for 0.3 s
        """)
    void limitsInRealTime(String prefixes, String expected) throws Exception {
        String mirror = faulty(prefixes, fabric().mirror(0));
        Throwable failure = Futures.failureOf(
                meta(List.of(mirror), REAL_TIME, PacingClock.SYSTEM).getProfile("1.21.8", "0.17.2"));
        assertInstanceOf(HttpTimeoutException.class, failure, () -> stackTrace(failure));
        String message = expected.replace("{url}", profileAddress(mirror));
        assertTrue(failure.getMessage().startsWith(message), failure.getMessage());
    }

    @Test
    void theClientsHeadLimitKeepsItsOwnFailureAsCause() throws Exception {
        String mirror = faulty("/_silent", fabric().mirror(0));
        Throwable failure = Futures.failureOf(
                meta(List.of(mirror), REAL_TIME, PacingClock.SYSTEM).getProfile("1.21.8", "0.17.2"));
        assertInstanceOf(com.github.mizosoft.methanol.HttpHeadersTimeoutException.class, failure.getCause());
    }

    @Test
    void aFirstMirrorThatNeverAnswersGivesWayToTheNext() throws Exception {
        FabricMetaService fabric = fabric();
        List<String> mirrors = List.of(faulty("/_silent", fabric.mirror(0)), fabric.mirror(1));
        assertEquals(
                Json.read(BIG_PROFILE),
                meta(mirrors, REAL_TIME, PacingClock.SYSTEM)
                        .getProfile("1.21.8", "0.17.2")
                        .get());
        assertEquals(1, fabric.requests(1).size());
    }

    private static String stackTrace(Throwable failure) {
        java.io.StringWriter text = new java.io.StringWriter();
        failure.printStackTrace(new java.io.PrintWriter(text));
        return text.toString();
    }
}
