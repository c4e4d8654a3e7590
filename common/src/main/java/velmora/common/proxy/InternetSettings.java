package velmora.common.proxy;

import java.util.Locale;
import java.util.Map;

/**
 * The Windows Internet Settings of the current user: {@code ProxyEnable} (a DWORD, on when not 0),
 * {@code ProxyServer} as one address for every scheme ("proxy:3128") or per scheme
 * ("http=proxy:3128;https=proxy:3129"; a scheme without an entry goes direct), and
 * {@code ProxyOverride}, the hosts that go direct.
 */
public final class InternetSettings {
    static final String SOURCE = "the Windows Internet Settings";

    private InternetSettings() {}

    /** The table from the values as text, by name; missing values read as unset. */
    public static ProxyTable read(Map<String, String> values) {
        String server = values.getOrDefault("ProxyServer", "").strip();
        if (!enabled(values.get("ProxyEnable")) || server.isEmpty()) return ProxyTable.NONE;
        HostPatterns bypass = HostPatterns.proxyOverride(values.getOrDefault("ProxyOverride", ""));
        if (server.indexOf('=') < 0) {
            ProxyRoute all = ProxyRoute.parse(server, SOURCE);
            return new ProxyTable(all, all, bypass);
        }
        ProxyRoute http = ProxyRoute.DIRECT;
        ProxyRoute https = ProxyRoute.DIRECT;
        for (String entry : server.split(";")) {
            int equals = entry.indexOf('=');
            if (equals < 0) continue;
            String scheme = entry.substring(0, equals).strip().toLowerCase(Locale.ROOT);
            String address = entry.substring(equals + 1).strip();
            if (address.isEmpty()) continue;
            if (scheme.equals("http")) http = ProxyRoute.parse(address, SOURCE);
            if (scheme.equals("https")) https = ProxyRoute.parse(address, SOURCE);
        }
        return new ProxyTable(http, https, bypass);
    }

    private static boolean enabled(String dword) {
        if (dword == null) return false;
        String text = dword.strip().toLowerCase(Locale.ROOT);
        try {
            return text.startsWith("0x") ? Long.parseLong(text.substring(2), 16) != 0 : Long.parseLong(text) != 0;
        } catch (NumberFormatException e) {
            return false;
        }
    }
}
