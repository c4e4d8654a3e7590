package velmora.common.proxy;

import java.io.IOException;
import java.net.ConnectException;
import java.net.URI;
import java.net.http.HttpConnectTimeoutException;
import java.util.Locale;
import java.util.Optional;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Failures that the proxy caused, told in words that name the proxy (never its credentials) and
 * say what to do: it cannot be reached, it refuses the request, or it wants a user name and
 * password it was not given or did not accept.
 */
public final class ProxyFailures {
    // Java's HTTP client on a CONNECT answered with anything but 200 (a 407 comes back as a response).
    private static final Pattern TUNNEL_FAILED = Pattern.compile("Tunnel failed, got: (\\d+)");
    // Java's HTTP client after the proxy refused the credentials it was given, again and again.
    private static final String TOO_MANY_ATTEMPTS = "too many authentication attempts";

    private ProxyFailures() {}

    /** The failure of a request that went through {@code proxy}, told in the proxy's terms where it was the proxy's. */
    public static Throwable explain(ProxyAddress proxy, URI address, Throwable failure) {
        if (failure instanceof HttpConnectTimeoutException || failure instanceof ConnectException) {
            return withCause(new IOException(unreachable(proxy, address, failure)), failure);
        }
        String message = String.valueOf(failure.getMessage());
        // Only the proxy is ever given credentials, so only the proxy can have refused them.
        if (failure instanceof IOException && proxy.hasCredentials() && message.contains(TOO_MANY_ATTEMPTS)) {
            return withCause(new IOException(refused(proxy, address, 407)), failure);
        }
        Matcher tunnel = TUNNEL_FAILED.matcher(message);
        if (failure instanceof IOException && tunnel.find()) {
            return withCause(new IOException(refused(proxy, address, Integer.parseInt(tunnel.group(1)))), failure);
        }
        return failure;
    }

    /**
     * The message for a status that came from the proxy or may have: 407 (only a proxy answers it),
     * and 403 on a plain http request, where the proxy answers in the server's place.
     */
    public static Optional<String> forStatus(ProxyAddress proxy, URI address, int status) {
        if (status == 407) return Optional.of(refused(proxy, address, status));
        if (status == 403 && "http".equalsIgnoreCase(address.getScheme())) {
            String host = address.getHost();
            return Optional.of("HTTP status 403 for URL " + address + " through the proxy " + proxy.described()
                    + ": the proxy or the server refused it. If it was the proxy, ask your network's admin to allow "
                    + host + ", or name " + host + " in NO_PROXY if it can be reached without the proxy.");
        }
        return Optional.empty();
    }

    static String unreachable(ProxyAddress proxy, URI address, Throwable failure) {
        String cause = failure instanceof HttpConnectTimeoutException
                ? "no connection within the time limit"
                : failure.getMessage() != null
                        ? failure.getMessage()
                        : failure.getClass().getSimpleName();
        return "Could not reach the proxy " + proxy.described() + " for " + address + " (" + cause + "). "
                + "Check that the proxy's address and port are right in " + where(proxy)
                + ", or ask your network's admin which proxy to use.";
    }

    static String refused(ProxyAddress proxy, URI address, int status) {
        String host = address.getHost();
        if (status == 407) {
            if (proxy.hasCredentials()) {
                return "The proxy " + proxy.described() + " did not accept the user name and password in its address"
                        + " (HTTP status 407 for " + address
                        + "). Check them; write @ : / % in them as %40 %3A %2F %25.";
            }
            return "The proxy " + proxy.described() + " asks for a user name and password (HTTP status 407 for "
                    + address + "). Put them into the proxy's address in " + credentialsVariable(proxy, address)
                    + ": http://USER:PASSWORD@" + proxy.toString().substring("http://".length()) + ".";
        }
        if (status == 403) {
            return "The proxy " + proxy.described() + " refused the request for " + address
                    + " (HTTP status 403). Ask your network's admin to allow " + host
                    + ", or name " + host + " in NO_PROXY if it can be reached without the proxy.";
        }
        return "The proxy " + proxy.described() + " could not connect to " + host + " (HTTP status " + status + " for "
                + address + "). Check that " + host + " is reachable, or ask your network's admin.";
    }

    private static String where(ProxyAddress proxy) {
        return proxy.source().equals(InternetSettings.SOURCE)
                ? "Windows' proxy settings (Settings, Network & Internet, Proxy)"
                : proxy.source();
    }

    // The Internet Settings cannot carry credentials; a proxy variable can, and it comes first.
    private static String credentialsVariable(ProxyAddress proxy, URI address) {
        if (!proxy.source().equals(InternetSettings.SOURCE)) return proxy.source();
        return address.getScheme().toLowerCase(Locale.ROOT).equals("https") ? "HTTPS_PROXY" : "HTTP_PROXY";
    }

    private static Throwable withCause(Throwable explained, Throwable cause) {
        explained.initCause(cause);
        return explained;
    }
}
