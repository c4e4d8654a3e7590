package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.testkit.InstallServices;
import velmora.testkit.World;
import velmora.testkit.proxy.Squid;
import velmora.testkit.proxy.TlsRelay;

/**
 * An unattended install on a network whose only way out is a proxy that wants a user name and
 * password (squid with Basic): the update service over https (a tunnel through the proxy to a TLS
 * endpoint on loopback), the loader and Prism metadata over plain http, all under a host name
 * that only the proxy resolves.
 */
@Timeout(value = 180, unit = TimeUnit.SECONDS)
class ProxiedInstallTest {
    private static final String HOST = "world.velmora.test";
    private static final String USER = "pupil";
    private static final String PASSWORD = "s3cret:42";
    private static InstallServices services;
    private static TlsRelay tls;
    private static Squid squid;

    @TempDir
    Path sandbox;

    @BeforeAll
    static void start() throws IOException {
        Assumptions.assumeTrue(Squid.available(), "squid is not installed: run scripts/setup.sh");
        CarriedPackUpdater.assume();
        services = InstallServices.start(new World().named(HOST));
        tls = TlsRelay.start(HOST, services.world().port());
        squid = Squid.start(List.of(HOST), USER, PASSWORD);
    }

    @AfterAll
    static void stop() {
        if (squid != null) squid.close();
        if (tls != null) tls.close();
        if (services != null) services.close();
    }

    /** The proxy variables' credentials ("right", "none", or "-" for no proxy variable) and the outcome. */
    @ParameterizedTest(name = "credentials {0} -> {1}")
    @CsvSource(
            delimiterString = " -> ",
            value = {
                "right -> The modpack has been installed.",
                "none -> asks for a user name and password (HTTP status 407 for https://" + HOST,
                "- -> Problem installing modpack",
            })
    void installsThroughTheProxy(String credentials, String expected) throws Exception {
        Path home = UnattendedTest.playerHome(sandbox.resolve("home"));
        String proxy = switch (credentials) {
            case "right" -> squid.address(USER, "s3cret%3A42");
            case "none" -> squid.address();
            default -> null;
        };
        Map<String, String> environment = proxy == null ? Map.of() : Map.of("HTTPS_PROXY", proxy, "http_proxy", proxy);
        List<String> options = new ArrayList<>(tls.trustOptions());
        options.add("-Dbrenvo.updateUrl=https://" + HOST + ":" + tls.port() + "/brenvo/");
        options.add("-Dbrenvo.prismMetaUrl=" + services.prism().base());
        options.add(
                "-Dbrenvo.fabricMetaUrls=" + String.join(",", services.fabric().mirrors()));

        UnattendedTest.Ending ending = UnattendedTest.runApp(
                home,
                sandbox.resolve("scratch"),
                options,
                environment,
                "--install",
                "--launcher",
                "VANILLA=" + home.resolve(".minecraft"));

        String output = ending.stdout() + ending.stderr();
        assertEquals(expected.startsWith("The modpack") ? 0 : 1, ending.status(), output);
        assertTrue(output.contains(expected), output);
        assertFalse(output.contains("s3cret"), output);
        if (credentials.equals("right")) {
            String log = squid.accessLog();
            assertTrue(log.contains("CONNECT " + HOST + ":" + tls.port()), log);
            assertTrue(
                    log.contains("GET http://" + HOST + ":" + services.world().port() + "/fabric-meta/"), log);
            assertTrue(
                    output.contains("Requests go through the proxy " + squid.address() + " (from http_proxy), "
                            + squid.address() + " (from HTTPS_PROXY) where it applies"),
                    output);
        }
    }
}
