package velmora.common.proxy;

import java.io.IOException;
import java.net.Authenticator;
import java.net.InetSocketAddress;
import java.net.Proxy;
import java.net.ProxySelector;
import java.net.SocketAddress;
import java.net.URI;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;

/**
 * The one proxy rule of every HTTP client we build, the bootstrap's: a host that {@code NO_PROXY}
 * names goes direct; else the proxy variable for the request's scheme (or {@code ALL_PROXY});
 * else, on Windows, the Internet Settings with their {@code ProxyOverride}; else direct.
 */
public final class ProxyRule extends ProxySelector {
    private static volatile ProxyRule thisMachine;

    private final List<ProxyTable> tables;

    public ProxyRule(List<ProxyTable> tables) {
        this.tables = List.copyOf(tables);
    }

    /** Sends everything direct. */
    public static ProxyRule direct() {
        return new ProxyRule(List.of());
    }

    /** The rule of the given environment, and of the given Internet Settings values when not null. */
    public static ProxyRule of(Map<String, String> environment, Map<String, String> internetSettings) {
        List<ProxyTable> tables = new ArrayList<>();
        tables.add(EnvironmentProxies.read(environment));
        if (internetSettings != null) tables.add(InternetSettings.read(internetSettings));
        return new ProxyRule(tables);
    }

    /**
     * This process's rule, read once: the environment, and on Windows the current user's Internet
     * Settings unless the variables already name a proxy for both schemes. Call it before the first
     * request or client is made: with a proxy that carries credentials it lets Java's HTTP client
     * send Basic on tunnels, a setting that client reads only once, when it is first loaded.
     */
    public static ProxyRule forThisMachine() {
        ProxyRule rule = thisMachine;
        if (rule == null) {
            synchronized (ProxyRule.class) {
                rule = thisMachine;
                if (rule == null) {
                    rule = read(System.getenv());
                    if (rule.proxies().stream().anyMatch(ProxyAddress::hasCredentials)) {
                        TunnelAuthentication.allowBasic();
                    }
                    thisMachine = rule;
                }
            }
        }
        return rule;
    }

    private static ProxyRule read(Map<String, String> environment) {
        ProxyTable variables = EnvironmentProxies.read(environment);
        boolean windows =
                System.getProperty("os.name", "").toLowerCase(Locale.ROOT).startsWith("windows");
        boolean variablesCoverBoth =
                !variables.http().isDirect() && !variables.https().isDirect();
        return of(environment, windows && !variablesCoverBoth ? WindowsRegistry.internetSettings() : null);
    }

    /** How a request to this address goes out. */
    public ProxyRoute route(URI uri) {
        for (ProxyTable table : tables) {
            if (table.bypass().matches(uri.getHost())) return ProxyRoute.DIRECT;
            ProxyRoute route = table.forScheme(uri.getScheme());
            if (!route.isDirect()) return route;
        }
        return ProxyRoute.DIRECT;
    }

    /**
     * A proxy the installer cannot use fails the request here, never by a quiet direct connection;
     * callers that check {@link #route} first give the reason as their failure.
     */
    @Override
    public List<Proxy> select(URI uri) {
        ProxyRoute route = route(uri);
        if (route.problem() != null) throw new IllegalArgumentException(route.problem());
        if (route.proxy() == null) return List.of(Proxy.NO_PROXY);
        ProxyAddress proxy = route.proxy();
        return List.of(new Proxy(Proxy.Type.HTTP, InetSocketAddress.createUnresolved(proxy.host(), proxy.port())));
    }

    @Override
    public void connectFailed(URI uri, SocketAddress address, IOException failure) {
        // One proxy per request and no second choice: the failure reaches the caller as it is.
    }

    /** Every proxy this rule can choose. */
    public List<ProxyAddress> proxies() {
        List<ProxyAddress> proxies = new ArrayList<>();
        for (ProxyTable table : tables) {
            for (ProxyRoute route : List.of(table.http(), table.https())) {
                if (route.proxy() != null && !proxies.contains(route.proxy())) proxies.add(route.proxy());
            }
        }
        return proxies;
    }

    /**
     * The authenticator a client needs for the proxies with credentials in their address, and the
     * process-wide permission for Basic on tunnels that it depends on; none without credentials.
     */
    public Optional<Authenticator> authenticator() {
        if (proxies().stream().noneMatch(ProxyAddress::hasCredentials)) return Optional.empty();
        TunnelAuthentication.allowBasic();
        return Optional.of(new ProxyAuthenticator(this));
    }
}
