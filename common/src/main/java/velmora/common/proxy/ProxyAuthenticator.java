package velmora.common.proxy;

import java.net.Authenticator;
import java.net.PasswordAuthentication;
import java.net.URI;

/**
 * Gives a proxy's credentials to that proxy only, for Basic, and only when asked as a proxy (a
 * server asking with a 401 never gets them). Java's HTTP client asks in two ways: for a request
 * sent through the proxy it names the proxy's host and port; for a tunnel (CONNECT, which only
 * the proxy can answer) it names the tunnel's target with the protocol "socket", so the proxy is
 * the one the rule chooses for that target.
 */
final class ProxyAuthenticator extends Authenticator {
    private final ProxyRule rule;

    ProxyAuthenticator(ProxyRule rule) {
        this.rule = rule;
    }

    @Override
    protected PasswordAuthentication getPasswordAuthentication() {
        if (getRequestorType() != RequestorType.PROXY || !"basic".equalsIgnoreCase(getRequestingScheme())) {
            return null;
        }
        ProxyAddress proxy = "socket".equalsIgnoreCase(getRequestingProtocol()) ? tunnelProxy() : askingProxy();
        return proxy != null && proxy.hasCredentials()
                ? new PasswordAuthentication(proxy.user(), proxy.password().toCharArray())
                : null;
    }

    private ProxyAddress tunnelProxy() {
        try {
            return rule.route(new URI("https", null, getRequestingHost(), getRequestingPort(), "/", null, null))
                    .proxy();
        } catch (java.net.URISyntaxException e) {
            return null;
        }
    }

    private ProxyAddress askingProxy() {
        for (ProxyAddress proxy : rule.proxies()) {
            if (proxy.host().equalsIgnoreCase(getRequestingHost()) && proxy.port() == getRequestingPort()) {
                return proxy;
            }
        }
        return null;
    }
}
