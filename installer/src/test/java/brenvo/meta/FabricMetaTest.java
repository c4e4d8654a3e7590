package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.testing.StderrCapture;
import java.io.IOException;
import java.net.URISyntaxException;
import java.util.Arrays;
import java.util.List;
import mjson.Json;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.testkit.Request;
import velmora.testkit.fabric.FabricMetaService;
import velmora.testkit.fabric.FabricMetaService.Mode;

class FabricMetaTest extends LocalWorldTest {
    private static final String PRODUCT = "https://velmora.example/";
    private FabricMetaService service;

    @BeforeEach
    void mountFreshMirrors() {
        service = new FabricMetaService();
        service.mountInto(world);
    }

    private FabricMeta meta(List<String> mirrors) {
        return new FabricMeta(MetaHttpClient.create(PRODUCT, executor, HttpLimits.DEFAULTS), mirrors, executor);
    }

    /**
     * Modes of the three mirrors, the mirror whose answer wins (0 when all fail) and, when all
     * fail, the status of the last one (0 for a dropped connection).
     */
    @ParameterizedTest(name = "{0} -> mirror {1}")
    @CsvSource({
        "OK NOT_FOUND NOT_FOUND,                    1, 0",
        "NOT_FOUND OK OK,                           2, 0",
        "DROP SERVER_ERROR OK,                      3, 0",
        "SERVER_ERROR NOT_FOUND SERVER_ERROR,       0, 500",
        "NOT_FOUND SERVER_ERROR NOT_FOUND,          0, 404",
        "NOT_FOUND NOT_FOUND DROP,                  0, 0",
    })
    void mirrorsAreTriedInOrderAndTheLastFailureIsPassedOn(String modes, int winner, int lastStatus) throws Exception {
        Mode[] plan = Arrays.stream(modes.split(" ")).map(Mode::valueOf).toArray(Mode[]::new);
        for (int i = 0; i < plan.length; i++) service.setMode(i, plan[i]);

        var result = meta(service.mirrors()).getProfile("1.21.8", "0.17.2");
        result.handle((value, error) -> null).join();

        int tried = winner == 0 ? 3 : winner;
        for (int i = 0; i < 3; i++) {
            assertEquals(i < tried, !service.requests(i).isEmpty(), "mirror " + (i + 1) + " asked");
        }
        if (winner > 0) {
            assertEquals(Json.read(FabricMetaService.profile("1.21.8", "0.17.2")), result.get());
            return;
        }
        Throwable failure = Futures.failureOf(result);
        assertInstanceOf(IOException.class, failure);
        String lastAddress = service.mirror(2) + "v2/versions/loader/1.21.8/0.17.2/profile/json";
        if (lastStatus != 0) {
            assertEquals("HTTP status " + lastStatus + " for URL " + lastAddress, failure.getMessage());
        } else {
            assertTrue(
                    failure.getMessage() == null || !failure.getMessage().startsWith("HTTP status"),
                    failure.getMessage());
        }
        // The earlier mirrors' failures travel with it, for the log.
        assertEquals(2, failure.getSuppressed().length);
    }

    @Test
    void logLinesNameEveryAttemptAndTheFailureBetween() throws Exception {
        service.setMode(0, Mode.NOT_FOUND);
        String first = service.mirror(0) + "v2/versions/loader/1.21.8/0.17.2/profile/json";
        String second = service.mirror(1) + "v2/versions/loader/1.21.8/0.17.2/profile/json";
        String log;
        try (StderrCapture stderr = new StderrCapture()) {
            meta(service.mirrors()).getProfile("1.21.8", "0.17.2").get();
            log = stderr.text();
        }
        assertTrue(log.contains("INFO brenvo.meta.AbstractMeta - Sending HTTP request to " + first + " \n"), log);
        assertTrue(log.contains("Got response from " + first + " (status 404) \n"), log);
        assertTrue(
                log.contains(
                        "ERROR brenvo.meta.AbstractMeta - HTTP request failed: java.io.IOException: HTTP status 404 for URL "
                                + first + "\n"),
                log);
        // A mirror that fails is expected and handled: no stack trace at the default level.
        assertFalse(log.contains("\tat "), log);
        assertTrue(log.contains("Got response from " + second + " (status 200) \n"), log);
    }

    @Test
    void theLastFailureIsPassedOnWithoutTheLineBetweenAttempts() {
        for (int i = 0; i < 3; i++) service.setMode(i, Mode.NOT_FOUND);
        String log;
        try (StderrCapture stderr = new StderrCapture()) {
            meta(service.mirrors())
                    .getProfile("1.21.8", "0.17.2")
                    .handle((value, error) -> null)
                    .join();
            log = stderr.text();
        }
        assertEquals(2, log.split("HTTP request failed", -1).length - 1, log);
        assertTrue(log.contains("Got response from " + service.mirror(2)), log);
    }

    @Test
    void requestsCarryTheClientSettings() throws Exception {
        meta(service.mirrors()).getProfile("1.21.8", "0.17.2").get();
        Request request = service.requests(0).get(0);
        assertEquals("Velmora Brenvo (" + PRODUCT + ")", request.header("User-Agent"));
        assertEquals("application/json", request.header("Accept"));
        assertTrue(request.header("Accept-Encoding").contains("gzip"), request.header("Accept-Encoding"));
        assertTrue(request.header("Accept-Encoding").contains("deflate"), request.header("Accept-Encoding"));
    }

    @ParameterizedTest
    @CsvSource({"/_gzip/fabric-meta/1", "/_deflate/fabric-meta/1/", "/_redirect/2/fabric-meta/1"})
    void encodedAndRedirectedAnswersAreReadAndABaseWithoutSlashGetsOne(String path) throws Exception {
        var profile = meta(List.of(world.base() + path))
                .getProfile("1.21.8", "0.17.2")
                .get();
        assertEquals("fabric-loader-0.17.2-1.21.8", profile.at("id").asString());
    }

    @Test
    void anInvalidAddressFailsBeforeAnythingIsSent() {
        Throwable failure = Futures.failureOf(meta(service.mirrors()).getProfile("1.21 .8", "0.17.2"));
        assertInstanceOf(URISyntaxException.class, failure);
        for (int i = 0; i < 3; i++) assertEquals(List.of(), service.requests(i));
    }

    /** A base address that makes a URI but no request (no scheme, or empty) fails its own turn only. */
    @ParameterizedTest(name = "\"{0}\"")
    @CsvSource({"''", "meta.example/"})
    void anAddressThatMakesNoRequestFailsItsTurnAndTheNextIsTried(String unusable) throws Exception {
        String log;
        try (StderrCapture stderr = new StderrCapture()) {
            var profile = meta(List.of(unusable, service.mirror(1)))
                    .getProfile("1.21.8", "0.17.2")
                    .get();
            assertEquals("fabric-loader-0.17.2-1.21.8", profile.at("id").asString());
            log = stderr.text();
        }
        assertTrue(
                log.contains(
                        "ERROR brenvo.meta.AbstractMeta - HTTP request failed: java.lang.IllegalArgumentException"),
                log);
        assertEquals(1, service.requests(1).size());

        // As the last address left, its failure is the call's.
        service.setMode(0, Mode.NOT_FOUND);
        Throwable failure =
                Futures.failureOf(meta(List.of(service.mirror(0), unusable)).getProfile("1.21.8", "0.17.2"));
        assertInstanceOf(IllegalArgumentException.class, failure);
    }
}
