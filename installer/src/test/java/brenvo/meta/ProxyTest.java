package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.common.FutureFailures;
import velmora.common.proxy.ProxyRule;
import velmora.publish.ServiceCheck;
import velmora.testkit.World;
import velmora.testkit.proxy.Squid;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;

/**
 * The metadata client through a real proxy (squid on loopback) to a world that only the proxy can
 * resolve: the proxy variables are followed, Basic credentials in the proxy's address are given to
 * it, and what the proxy does wrong is told in words that name it, never with the password.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class ProxyTest {
    private static final String HOST = "world.velmora.test";
    private static final String USER = "pupil";
    private static final String PASSWORD = "p@ss:w0rd";
    private static final String PASSWORD_IN_ADDRESS = "p%40ss%3Aw0rd";
    private static World world;
    private static Squid open;
    private static Squid guarded;
    private static final ExecutorService EXECUTOR = Executors.newVirtualThreadPerTaskExecutor();

    @BeforeAll
    static void start() throws Exception {
        Assumptions.assumeTrue(Squid.available(), "squid is not installed: run scripts/setup.sh");
        world = new World().named(HOST);
        world.file("/brenvo/latest_subchannel", "stable\n".getBytes(StandardCharsets.UTF_8), "text/plain");
        open = Squid.start(List.of(HOST));
        guarded = Squid.start(List.of(HOST), USER, PASSWORD);
    }

    @AfterAll
    static void stop() {
        if (open != null) open.close();
        if (guarded != null) guarded.close();
        if (world != null) world.close();
        EXECUTOR.shutdownNow();
    }

    /**
     * The proxy variable ("open", "guarded" with the right credentials, "guarded-none",
     * "guarded-wrong", "closed" for a port nobody listens on, "none"), and the status or the
     * words the failure must hold.
     */
    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource(
            delimiterString = " -> ",
            value = {
                "open -> 200",
                "guarded -> 200",
                "guarded-none -> asks for a user name and password (HTTP status 407",
                "guarded-wrong -> did not accept the user name and password in its address",
                "closed -> Could not reach the proxy http://127.0.0.1:",
                "socks -> cannot be used: a socks5:// proxy",
                // without the proxy the world's name resolves nowhere
                "none -> no answer",
            })
    void followsTheProxyVariable(String proxy, String expected) throws Exception {
        String variable = switch (proxy) {
            case "open" -> open.address();
            case "guarded" -> guarded.address(USER, PASSWORD_IN_ADDRESS);
            case "guarded-none" -> guarded.address();
            case "guarded-wrong" -> guarded.address(USER, "wrong-secret");
            case "closed" -> "http://" + USER + ":wrong-secret@127.0.0.1:" + closedPort();
            case "socks" -> "socks5://" + USER + ":wrong-secret@127.0.0.1:1080";
            default -> "";
        };
        ProxyRule rule = ProxyRule.of(variable.isEmpty() ? Map.of() : Map.of("HTTP_PROXY", variable), null);
        HttpClient client = MetaHttpClient.create("https://velmora.example/", EXECUTOR, HttpLimits.DEFAULTS, rule);
        URI address = URI.create(world.base() + "/brenvo/latest_subchannel");
        HttpRequest request = HttpRequest.newBuilder(address).build();

        try {
            HttpResponse<String> response = client.sendAsync(request, HttpResponse.BodyHandlers.ofString())
                    .join();
            assertEquals(expected, String.valueOf(response.statusCode()), response.body());
            assertEquals("stable\n", response.body());
        } catch (CompletionException e) {
            Throwable failure = FutureFailures.unwrap(e);
            String message = String.valueOf(failure.getMessage());
            assertTrue(proxy.equals("none") || message.contains(expected), message);
            assertFalse(message.contains("secret") || message.contains("w0rd"), message);
            if (proxy.startsWith("guarded") || proxy.equals("closed")) {
                assertTrue(message.contains(" (from HTTP_PROXY)"), message);
            }
        }
    }

    /** Every document reached (what the check then finds in them is its own business), or none. */
    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource({"guarded, true", "none, false"})
    void publishCheckReadsTheServiceThroughTheProxy(String proxy, boolean reached) throws Exception {
        UpdateService service = new UpdateService(new UpdateKey());
        service.mountInto(world);
        ProxyRule rule = ProxyRule.of(
                proxy.equals("none") ? Map.of() : Map.of("http_proxy", guarded.address(USER, PASSWORD_IN_ADDRESS)),
                null);
        ByteArrayOutputStream report = new ByteArrayOutputStream();
        new ServiceCheck(
                        service.base(),
                        service.publicKeyBase64(),
                        new PrintStream(report, true, StandardCharsets.UTF_8),
                        rule)
                .run(List.of());
        String text = report.toString(StandardCharsets.UTF_8);
        assertEquals(reached, text.contains("latest_subchannel: names \"stable\""), text);
        assertEquals(!reached, text.contains("no answer"), text);
        assertFalse(text.contains("w0rd"), text);
    }

    private static int closedPort() throws Exception {
        try (ServerSocket socket = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            return socket.getLocalPort();
        }
    }
}
