package velmora.common.proxy;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.net.Authenticator;
import java.net.Authenticator.RequestorType;
import java.net.PasswordAuthentication;
import java.net.URI;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class ProxyCredentialsTest {
    private final ProxyRule rule = ProxyRule.of(
            Map.of("HTTPS_PROXY", "http://pupil:s3cret@proxy.school:3128", "NO_PROXY", "intranet.school"), null);

    /** Who asks, for which host, port and protocol ("socket" for a tunnel's target), and the answer. */
    @ParameterizedTest(name = "{0} {1}:{2} {3} {4} -> {5}")
    @CsvSource({
        "PROXY, proxy.school, 3128, http, Basic, pupil",
        "PROXY, PROXY.school, 3128, http, basic, pupil",
        "PROXY, updates.example, 443, socket, Basic, pupil",
        // a server asking (401) never gets the proxy's password, nor another host or port
        "SERVER, proxy.school, 3128, http, Basic, -",
        "PROXY, evil.example, 3128, http, Basic, -",
        "PROXY, proxy.school, 8080, http, Basic, -",
        "PROXY, proxy.school, 3128, http, Digest, -",
        // a tunnel to a host that NO_PROXY sends direct has no proxy to answer
        "PROXY, intranet.school, 443, socket, Basic, -",
    })
    void answersOnlyTheProxyItself(
            RequestorType asker, String host, int port, String protocol, String scheme, String expected) {
        Authenticator authenticator = rule.authenticator().orElseThrow();
        PasswordAuthentication answer = Authenticator.requestPasswordAuthentication(
                authenticator, host, null, port, protocol, "realm", scheme, null, asker);
        if (expected.equals("-")) {
            assertNull(answer);
        } else {
            assertEquals(expected, answer.getUserName());
            assertEquals("s3cret", new String(answer.getPassword()));
        }
    }

    @Test
    void basicOnTunnelsIsAllowedOnlyWhenAProxyCarriesCredentials() {
        System.clearProperty(TunnelAuthentication.PROPERTY);
        assertTrue(ProxyRule.of(Map.of("HTTPS_PROXY", "http://proxy.school:3128"), null)
                .authenticator()
                .isEmpty());
        assertNull(System.getProperty(TunnelAuthentication.PROPERTY));
        System.setProperty(TunnelAuthentication.PROPERTY, "Basic, Digest");
        rule.authenticator();
        assertEquals("Digest", System.getProperty(TunnelAuthentication.PROPERTY));
        System.clearProperty(TunnelAuthentication.PROPERTY);
    }

    @Test
    void messagesNameTheProxyAndWhatToDoButNeverThePassword() {
        URI address = URI.create("https://updates.example/brenvo/latest_subchannel");
        ProxyAddress withCredentials = rule.proxies().get(0);
        ProxyAddress without = ProxyAddress.of("proxy.school", 3128, InternetSettings.SOURCE);
        for (String message : new String[] {
            ProxyFailures.refused(withCredentials, address, 407),
            ProxyFailures.refused(withCredentials, address, 403),
            ProxyFailures.unreachable(withCredentials, address, new java.net.ConnectException("Connection refused")),
        }) {
            assertTrue(message.contains("http://proxy.school:3128 (from HTTPS_PROXY)"), message);
            assertFalse(message.contains("s3cret") || message.contains("pupil"), message);
        }
        assertTrue(
                ProxyFailures.refused(without, address, 407)
                        .contains(
                                "asks for a user name and password (HTTP status 407 for " + address
                                        + "). Put them into the proxy's address in HTTPS_PROXY: http://USER:PASSWORD@proxy.school:3128."));
        assertTrue(ProxyFailures.unreachable(without, address, new java.net.ConnectException("Connection refused"))
                .contains("Windows' proxy settings"));
    }

    @Test
    void readsTheValuesRegQueryLists() {
        String output = "\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\r\n"
                + "    ProxyEnable    REG_DWORD    0x1\r\n"
                + "    ProxyServer    REG_SZ    http=proxy:3128;https=proxy:3129\r\n"
                + "    ProxyOverride    REG_SZ    \r\n"
                + "    User Agent    REG_SZ    Mozilla/4.0 (compatible)\r\n\r\n"
                + "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Cache\r\n";
        Map<String, String> values = WindowsRegistry.parseQuery(output);
        assertEquals("0x1", values.get("ProxyEnable"));
        assertEquals("http=proxy:3128;https=proxy:3129", values.get("ProxyServer"));
        assertEquals("", values.get("ProxyOverride"));
        assertEquals("Mozilla/4.0 (compatible)", values.get("User Agent"));
    }
}
