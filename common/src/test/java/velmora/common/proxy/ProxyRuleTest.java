package velmora.common.proxy;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.net.Proxy;
import java.net.URI;
import java.util.HashMap;
import java.util.Map;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class ProxyRuleTest {
    /**
     * Environment as NAME=VALUE pairs separated by "|", Internet Settings likewise (or "-" for a
     * machine without them), the request, and where it goes ("direct", a proxy, or "problem").
     */
    @ParameterizedTest(name = "{0} / {1}: {2} -> {3}")
    @CsvSource(
            delimiterString = " ; ",
            value = {
                // the variables, per scheme, with ALL_PROXY behind them
                "HTTPS_PROXY=http://p:3128 ; - ; https://a.example/x ; http://p:3128 (from HTTPS_PROXY)",
                "HTTPS_PROXY=http://p:3128 ; - ; http://a.example/x ; direct",
                "HTTP_PROXY=p:8080 ; - ; http://a.example/ ; http://p:8080 (from HTTP_PROXY)",
                "ALL_PROXY=http://all:1 ; - ; https://a.example/ ; http://all:1 (from ALL_PROXY)",
                "ALL_PROXY=http://all:1|HTTPS_PROXY=http://s:2 ; - ; https://a.example/ ; http://s:2 (from HTTPS_PROXY)",
                "ALL_PROXY=http://all:1|HTTPS_PROXY=http://s:2 ; - ; http://a.example/ ; http://all:1 (from ALL_PROXY)",
                // lower case before upper case, empty as unset
                "https_proxy=http://low:1|HTTPS_PROXY=http://up:2 ; - ; https://a.example/ ; http://low:1 (from https_proxy)",
                "https_proxy=|HTTPS_PROXY=http://up:2 ; - ; https://a.example/ ; http://up:2 (from HTTPS_PROXY)",
                "HTTPS_PROXY=http://p ; - ; https://a.example/ ; http://p:80 (from HTTPS_PROXY)",
                // NO_PROXY: names, suffixes with and without a dot, *, ports, letter case
                "HTTPS_PROXY=http://p:1|NO_PROXY=a.example ; - ; https://A.Example/ ; direct",
                "HTTPS_PROXY=http://p:1|NO_PROXY=example ; - ; https://a.example/ ; direct",
                "HTTPS_PROXY=http://p:1|NO_PROXY=.example ; - ; https://example/ ; direct",
                "HTTPS_PROXY=http://p:1|NO_PROXY=xample ; - ; https://a.example/ ; http://p:1 (from HTTPS_PROXY)",
                "HTTPS_PROXY=http://p:1|no_proxy=other, a.example:443  ; - ; https://a.example/ ; direct",
                "HTTPS_PROXY=http://p:1|NO_PROXY=* ; - ; https://a.example/ ; direct",
                "HTTPS_PROXY=http://p:1|NO_PROXY=127.0.0.1 ; - ; https://127.0.0.1:9/ ; direct",
                // unusable addresses fail instead of going direct
                "HTTPS_PROXY=socks5://p:1080 ; - ; https://a.example/ ; problem",
                "HTTPS_PROXY=http://p:99999 ; - ; https://a.example/ ; problem",
                // the Internet Settings: one address, per scheme, overrides, switched off
                "- ; ProxyEnable=0x1|ProxyServer=w:3128 ; https://a.example/ ; http://w:3128 (from the Windows Internet Settings)",
                "- ; ProxyEnable=0x0|ProxyServer=w:3128 ; https://a.example/ ; direct",
                "- ; ProxyServer=w:3128 ; https://a.example/ ; direct",
                "- ; ProxyEnable=0x1|ProxyServer=http=h:1;https=s:2 ; https://a.example/ ; http://s:2 (from the Windows Internet Settings)",
                "- ; ProxyEnable=0x1|ProxyServer=http=h:1;https=s:2 ; http://a.example/ ; http://h:1 (from the Windows Internet Settings)",
                "- ; ProxyEnable=0x1|ProxyServer=http=h:1 ; https://a.example/ ; direct",
                "- ; ProxyEnable=0x1|ProxyServer=https=http://s:2 ; https://a.example/ ; http://s:2 (from the Windows Internet Settings)",
                "- ; ProxyEnable=0x1|ProxyServer=w:1|ProxyOverride=*.example;<local> ; https://a.example/ ; direct",
                "- ; ProxyEnable=0x1|ProxyServer=w:1|ProxyOverride=*.example;<local> ; https://intranet/ ; direct",
                "- ; ProxyEnable=0x1|ProxyServer=w:1|ProxyOverride=10.* ; https://10.1.2.3/ ; direct",
                "- ; ProxyEnable=0x1|ProxyServer=w:1|ProxyOverride=10.* ; https://a.example/ ; http://w:1 (from the Windows Internet Settings)",
                // the variables come first; their NO_PROXY also passes by the Internet Settings
                "HTTPS_PROXY=http://p:1 ; ProxyEnable=0x1|ProxyServer=w:1 ; https://a.example/ ; http://p:1 (from HTTPS_PROXY)",
                "HTTPS_PROXY=http://p:1 ; ProxyEnable=0x1|ProxyServer=w:1 ; http://a.example/ ; http://w:1 (from the Windows Internet Settings)",
                "NO_PROXY=a.example ; ProxyEnable=0x1|ProxyServer=w:1 ; https://a.example/ ; direct",
            })
    void choosesTheBootstrapsProxy(String environment, String settings, String address, String expected) {
        ProxyRule rule = ProxyRule.of(pairs(environment), "-".equals(settings) ? null : pairs(settings));
        ProxyRoute route = rule.route(URI.create(address));
        String actual = route.problem() != null
                ? "problem"
                : route.proxy() == null ? "direct" : route.proxy().described();
        assertEquals(expected, actual);
        if (route.problem() != null) {
            assertThrows(IllegalArgumentException.class, () -> rule.select(URI.create(address)));
        } else if (route.proxy() == null) {
            assertEquals(Proxy.NO_PROXY, rule.select(URI.create(address)).get(0));
        } else {
            assertEquals(
                    Proxy.Type.HTTP, rule.select(URI.create(address)).get(0).type());
        }
    }

    @ParameterizedTest
    @CsvSource(
            delimiterString = " ; ",
            value = {
                "http://user:secret@proxy:3128 ; user ; secret ; http://proxy:3128",
                "http://us%40er:p%3Ass%2F%25w@proxy:3128/ ; us@er ; p:ss/%w ; http://proxy:3128",
                "http://Жанна:пароль@proxy:1 ; Жанна ; пароль ; http://proxy:1",
                "user@proxy:8080 ; user ; '' ; http://proxy:8080",
                "http://[::1]:3128 ; - ; - ; http://[::1]:3128",
            })
    void readsCredentialsAndNeverShowsThem(String text, String user, String password, String shown) {
        ProxyAddress proxy = ProxyAddress.parse(text, "HTTPS_PROXY");
        assertEquals("-".equals(user) ? null : user, proxy.user());
        assertEquals("-".equals(password) ? null : password, proxy.password());
        assertEquals(shown, proxy.toString());
        assertEquals(shown + " (from HTTPS_PROXY)", proxy.described());
    }

    @ParameterizedTest
    @CsvSource(
            delimiterString = " ; ",
            value = {
                "socks5://user:secret@p:1080 ; socks5://***@p:1080",
                "http://user:secret@p:port ; http://***@p:port",
                "http://user:sec%zzret@p:1 ; http://***@p:1",
                "http://user:secret@:1 ; http://***@:1",
            })
    void anUnusableAddressIsRefusedWithItsCredentialsMasked(String text, String masked) {
        IllegalArgumentException refused =
                assertThrows(IllegalArgumentException.class, () -> ProxyAddress.parse(text, "HTTPS_PROXY"));
        assertTrue(refused.getMessage().contains(masked + " in HTTPS_PROXY"), refused.getMessage());
        assertTrue(!refused.getMessage().contains("secret"), refused.getMessage());
    }

    private static Map<String, String> pairs(String text) {
        Map<String, String> map = new HashMap<>();
        if (text == null || text.equals("-")) return map;
        for (String pair : text.split("\\|")) {
            int equals = pair.indexOf('=');
            if (equals > 0)
                map.put(
                        pair.substring(0, equals).strip(),
                        pair.substring(equals + 1).strip());
        }
        return map;
    }
}
