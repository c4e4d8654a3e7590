package velmora.common.proxy;

/**
 * How one request goes out: straight to its server, through a proxy, or not at all because the
 * proxy that applies is written in a form the installer cannot use (then {@code problem} says
 * why, and the request fails with that text instead of quietly going direct).
 */
public record ProxyRoute(ProxyAddress proxy, String problem) {
    public static final ProxyRoute DIRECT = new ProxyRoute(null, null);

    public static ProxyRoute via(ProxyAddress proxy) {
        return new ProxyRoute(proxy, null);
    }

    /** The route a proxy setting's text gives: through it, or unusable with the reason. */
    public static ProxyRoute parse(String text, String source) {
        try {
            return via(ProxyAddress.parse(text, source));
        } catch (IllegalArgumentException e) {
            return new ProxyRoute(null, e.getMessage());
        }
    }

    public boolean isDirect() {
        return proxy == null && problem == null;
    }
}
