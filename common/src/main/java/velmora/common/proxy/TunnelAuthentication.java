package velmora.common.proxy;

import java.util.Arrays;
import java.util.stream.Collectors;

/**
 * Java's HTTP client refuses Basic authentication on a tunnel (CONNECT) unless
 * {@code jdk.http.auth.tunneling.disabledSchemes} leaves Basic out; it reads the property once,
 * when the first client is built. We take Basic out of it only when a proxy with credentials is
 * configured, and our authenticator answers that proxy alone, so no server ever gets them.
 */
final class TunnelAuthentication {
    static final String PROPERTY = "jdk.http.auth.tunneling.disabledSchemes";
    // Java's own default (conf/net.properties).
    private static final String DEFAULT = "Basic";

    private TunnelAuthentication() {}

    static synchronized void allowBasic() {
        String disabled = System.getProperty(PROPERTY, DEFAULT);
        String withoutBasic = Arrays.stream(disabled.split(","))
                .map(String::strip)
                .filter(scheme -> !scheme.isEmpty() && !scheme.equalsIgnoreCase("basic"))
                .collect(Collectors.joining(","));
        System.setProperty(PROPERTY, withoutBasic);
    }
}
