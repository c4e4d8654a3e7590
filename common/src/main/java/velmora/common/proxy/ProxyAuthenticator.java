package velmora.common.proxy;

import java.net.Authenticator;
import java.net.PasswordAuthentication;
import java.util.List;

/**
 * Gives a proxy's credentials to that proxy only: asked as a proxy (never by a server, which
 * could otherwise ask for them with a 401), at the proxy's own host and port, for Basic.
 */
final class ProxyAuthenticator extends Authenticator {
    private final List<ProxyAddress> proxies;

    ProxyAuthenticator(List<ProxyAddress> proxies) {
        this.proxies = List.copyOf(proxies);
    }

    @Override
    protected PasswordAuthentication getPasswordAuthentication() {
        if (getRequestorType() != RequestorType.PROXY || !"basic".equalsIgnoreCase(getRequestingScheme())) {
            return null;
        }
        for (ProxyAddress proxy : proxies) {
            if (proxy.host().equalsIgnoreCase(getRequestingHost()) && proxy.port() == getRequestingPort()) {
                return new PasswordAuthentication(proxy.user(), proxy.password().toCharArray());
            }
        }
        return null;
    }
}
