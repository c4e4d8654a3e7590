package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;

import brenvo.util.DownloadUtil;
import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.file.Path;
import java.time.Duration;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.testkit.proxy.TlsRelay;

/**
 * A service that cannot be reached fails with a message that names the address asked and the
 * cause in plain words, whatever the cause: each kind against a real server or port on loopback
 * (an unknown host name is one under ".invalid", which never resolves).
 */
class NetworkFailureWordsTest extends LocalWorldTest {
    private static final Duration SHORT = Duration.ofMillis(300);

    @TempDir
    Path dir;

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
        closed port      | Could not reach {base}latest_subchannel: the connection was refused (nothing listens at port {port} of 127.0.0.1)
        unknown host     | Could not reach {base}latest_subchannel: the host name velmora-test.invalid is unknown
        silent service   | No response head from {base}latest_subchannel within the limit of 0.3 s
        self-signed TLS  | Could not reach {base}latest_subchannel: the certificate of 127.0.0.1 is not trusted (not signed by an authority this Java trusts)
        """)
    void theFailureNamesTheAddressAndTheCause(String kind, String expected) throws Exception {
        int closed = closedPort();
        try (TlsRelay tls = kind.equals("self-signed TLS") ? TlsRelay.start("localhost", world.port()) : null) {
            String base = switch (kind) {
                case "closed port" -> "http://127.0.0.1:" + closed + "/brenvo/";
                case "unknown host" -> "http://velmora-test.invalid/brenvo/";
                case "silent service" -> world.base() + "/_silent/brenvo/";
                default -> "https://127.0.0.1:" + tls.port() + "/brenvo/";
            };
            // Short limits for the silent service; the others fail by themselves, a TLS handshake included.
            Duration limit = kind.equals("silent service") ? SHORT : Duration.ofSeconds(30);
            UpdateMeta meta = new UpdateMeta(
                    MetaHttpClient.create(
                            "https://velmora.example/", executor, new HttpLimits(limit, limit, limit, limit, 0)),
                    base,
                    executor,
                    UpdateMeta.Options.defaults(new DownloadUtil(dir)));

            Throwable failure = Futures.failureOf(meta.getLatestSubchannel());

            assertEquals(
                    expected.replace("{base}", base).replace("{port}", Integer.toString(closed)), failure.getMessage());
        }
    }

    /** A loopback port that nothing listens at: one just given up by a listener. */
    private static int closedPort() throws IOException {
        try (ServerSocket socket = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            return socket.getLocalPort();
        }
    }
}
