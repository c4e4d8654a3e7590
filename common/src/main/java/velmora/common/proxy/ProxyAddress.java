package velmora.common.proxy;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.util.Locale;

/**
 * One HTTP proxy: where it is, where its address came from, and the user name and password
 * written into that address, if any. {@link #toString()} never shows the credentials, so an
 * address can go into any message or log line as it is.
 *
 * @param source where the address came from, for messages: "HTTPS_PROXY", "the Windows
 *     Internet Settings"
 */
public record ProxyAddress(String host, int port, String user, String password, String source) {
    public ProxyAddress {
        if (host == null || host.isEmpty()) throw new IllegalArgumentException("a proxy needs a host");
    }

    /** A proxy without credentials. */
    public static ProxyAddress of(String host, int port, String source) {
        return new ProxyAddress(host, port, null, null, source);
    }

    /**
     * Reads an address as proxy variables carry it: {@code host:port}, {@code http://host:port/} or
     * {@code http://user:password@host:port}, the user name and password percent-encoded where they
     * hold {@code @ : / %}. Without a port, 80.
     *
     * @throws IllegalArgumentException with a message that shows the address with its credentials
     *     masked
     */
    public static ProxyAddress parse(String text, String source) {
        String rest = text.strip();
        int schemeEnd = rest.indexOf("://");
        if (schemeEnd >= 0) {
            String scheme = rest.substring(0, schemeEnd).toLowerCase(Locale.ROOT);
            if (!scheme.equals("http")) {
                throw unusable(
                        text, source, "a " + scheme + ":// proxy; the installer talks to plain http:// proxies only");
            }
            rest = rest.substring(schemeEnd + 3);
        }
        int slash = rest.indexOf('/');
        if (slash >= 0) rest = rest.substring(0, slash);
        String user = null;
        String password = null;
        int at = rest.lastIndexOf('@');
        if (at >= 0) {
            String userInfo = rest.substring(0, at);
            rest = rest.substring(at + 1);
            int colon = userInfo.indexOf(':');
            user = decode(colon >= 0 ? userInfo.substring(0, colon) : userInfo, text, source);
            password = colon >= 0 ? decode(userInfo.substring(colon + 1), text, source) : "";
        }
        String host = rest;
        int port = 80;
        int colon = rest.lastIndexOf(':');
        if (colon >= 0 && rest.indexOf(']', colon) < 0) {
            host = rest.substring(0, colon);
            port = port(rest.substring(colon + 1), text, source);
        }
        if (host.startsWith("[") && host.endsWith("]")) host = host.substring(1, host.length() - 1);
        if (host.isEmpty()) throw unusable(text, source, "no host name");
        return new ProxyAddress(host, port, user, password, source);
    }

    public boolean hasCredentials() {
        return user != null;
    }

    /** The address as {@code http://host:port}, without credentials. */
    @Override
    public String toString() {
        return "http://" + (host.indexOf(':') >= 0 ? "[" + host + "]" : host) + ":" + port;
    }

    /** The address and where it came from, for messages: "http://proxy:3128 (from HTTPS_PROXY)". */
    public String described() {
        return this + " (from " + source + ")";
    }

    /** The text of a proxy setting with any user name and password replaced by "***". */
    public static String masked(String text) {
        int at = text.lastIndexOf('@');
        if (at < 0) return text;
        int schemeEnd = text.indexOf("://");
        int start = schemeEnd >= 0 && schemeEnd < at ? schemeEnd + 3 : 0;
        return text.substring(0, start) + "***" + text.substring(at);
    }

    private static int port(String digits, String text, String source) {
        try {
            int port = Integer.parseInt(digits);
            if (port >= 1 && port <= 65535) return port;
        } catch (NumberFormatException ignored) {
            // reported below
        }
        throw unusable(text, source, "the port is not a number from 1 to 65535");
    }

    private static String decode(String encoded, String text, String source) {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        int i = 0;
        while (i < encoded.length()) {
            int percent = encoded.indexOf('%', i);
            int end = percent < 0 ? encoded.length() : percent;
            bytes.writeBytes(encoded.substring(i, end).getBytes(StandardCharsets.UTF_8));
            if (percent < 0) break;
            if (percent + 3 > encoded.length() || !isHex(encoded, percent + 1) || !isHex(encoded, percent + 2)) {
                throw unusable(text, source, "a broken %-escape in the user name or password");
            }
            bytes.write(Integer.parseInt(encoded.substring(percent + 1, percent + 3), 16));
            i = percent + 3;
        }
        return bytes.toString(StandardCharsets.UTF_8);
    }

    private static boolean isHex(String text, int index) {
        return Character.digit(text.charAt(index), 16) >= 0;
    }

    private static IllegalArgumentException unusable(String text, String source, String why) {
        return new IllegalArgumentException("The proxy address " + masked(text.strip()) + " in " + source
                + " cannot be used: " + why + ". Write it as http://HOST:PORT, or http://USER:PASSWORD@HOST:PORT.");
    }
}
