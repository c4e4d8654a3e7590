package velmora.common.proxy;

import java.util.Locale;

/** One source's proxies for http and https requests, and the hosts it sends past them. */
public record ProxyTable(ProxyRoute http, ProxyRoute https, HostPatterns bypass) {
    public static final ProxyTable NONE = new ProxyTable(ProxyRoute.DIRECT, ProxyRoute.DIRECT, HostPatterns.none());

    /** The route for a request's scheme; direct for anything but http and https. */
    public ProxyRoute forScheme(String scheme) {
        return switch (scheme == null ? "" : scheme.toLowerCase(Locale.ROOT)) {
            case "http" -> http;
            case "https" -> https;
            default -> ProxyRoute.DIRECT;
        };
    }
}
