package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.net.URI;
import java.net.http.HttpTimeoutException;
import java.time.Duration;
import java.util.List;
import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.testkit.fabric.FabricMetaService;

/**
 * Services that answer too slowly, or not at all, fail their attempt within the limits, with a
 * message that names the address and the limit, and the next base address is tried; a slow body
 * that keeps moving finishes however long it takes. The limits are shortened so each case takes
 * seconds; the rules are the same at their real lengths.
 */
class SlowServicesTest extends LocalWorldTest {
    private static final HttpLimits LIMITS = new HttpLimits(
            Duration.ofMillis(1500), Duration.ofMillis(1500), Duration.ofMillis(1500), Duration.ofMillis(1500), 4096);
    /** About 60 kB, so a steady trickle of it outlasts every limit above. */
    private static final String BIG_PROFILE =
            Json.object("id", "big", "padding", "x".repeat(60_000)).toString();

    private FabricMetaService fabric() {
        FabricMetaService fabric = new FabricMetaService();
        fabric.mountInto(world);
        fabric.putProfile("1.21.8", "0.17.2", BIG_PROFILE);
        return fabric;
    }

    private FabricMeta meta(List<String> mirrors) {
        return new FabricMeta(MetaHttpClient.create("https://velmora.example/", executor, LIMITS), mirrors, executor);
    }

    /** The mirror's address with fault prefixes in front of its path. */
    private static String faulty(String prefixes, String mirror) {
        return world.base() + prefixes + URI.create(mirror).getPath();
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
        /_silent            | No response head from {url} within the limit of 1.5 s
        /_slowhead/5000     | No response head from {url} within the limit of 1.5 s
        /_slowbody/5000     | The body from {url} stalled: nothing arrived for 1.5 s
        /_trickle/1/1000    | The body from {url} arrived slower than the floor of 4096 bytes/s after 1.5 s (
        /_trickle/1500/100  | ok
        """)
    void aBodyMustKeepMovingButMayTakeLong(String prefixes, String expected) throws Exception {
        FabricMetaService fabric = fabric();
        String mirror = faulty(prefixes, fabric.mirror(0));
        String url = mirror + "v2/versions/loader/1.21.8/0.17.2/profile/json";
        var result = meta(List.of(mirror)).getProfile("1.21.8", "0.17.2");
        if (expected.equals("ok")) {
            assertEquals(Json.read(BIG_PROFILE), result.get());
            return;
        }
        Throwable failure = Futures.failureOf(result);
        assertInstanceOf(HttpTimeoutException.class, failure, () -> stackTrace(failure));
        String message = expected.replace("{url}", url);
        assertTrue(failure.getMessage().startsWith(message), failure.getMessage());
    }

    @Test
    void aFirstMirrorThatNeverAnswersGivesWayToTheNext() throws Exception {
        FabricMetaService fabric = fabric();
        List<String> mirrors = List.of(faulty("/_silent", fabric.mirror(0)), fabric.mirror(1));
        assertEquals(
                Json.read(BIG_PROFILE),
                meta(mirrors).getProfile("1.21.8", "0.17.2").get());
        assertEquals(1, fabric.requests(1).size());
    }

    private static String stackTrace(Throwable failure) {
        java.io.StringWriter text = new java.io.StringWriter();
        failure.printStackTrace(new java.io.PrintWriter(text));
        return text.toString();
    }
}
