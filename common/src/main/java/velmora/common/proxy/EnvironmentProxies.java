package velmora.common.proxy;

import java.util.Locale;
import java.util.Map;
import java.util.Optional;

/**
 * The proxy variables, read as the bootstrap reads them: the lower-case name before the upper-case
 * one, an empty value as unset; {@code HTTPS_PROXY} for https and {@code HTTP_PROXY} for http,
 * each falling back to {@code ALL_PROXY}; {@code NO_PROXY} lists the hosts that go direct.
 */
public final class EnvironmentProxies {
    private EnvironmentProxies() {}

    public static ProxyTable read(Map<String, String> environment) {
        return new ProxyTable(
                route(environment, "HTTP_PROXY"),
                route(environment, "HTTPS_PROXY"),
                HostPatterns.noProxy(value(environment, "NO_PROXY").orElse("")));
    }

    private static ProxyRoute route(Map<String, String> environment, String name) {
        String used = value(environment, name).isPresent() ? name : "ALL_PROXY";
        return value(environment, used)
                .map(text -> ProxyRoute.parse(text, nameAsSet(environment, used)))
                .orElse(ProxyRoute.DIRECT);
    }

    private static Optional<String> value(Map<String, String> environment, String upperName) {
        String lower = environment.get(upperName.toLowerCase(Locale.ROOT));
        if (lower != null && !lower.isBlank()) return Optional.of(lower);
        String upper = environment.get(upperName);
        return upper != null && !upper.isBlank() ? Optional.of(upper) : Optional.empty();
    }

    // Messages name the variable as the user wrote it.
    private static String nameAsSet(Map<String, String> environment, String upperName) {
        String lower = upperName.toLowerCase(Locale.ROOT);
        String value = environment.get(lower);
        return value != null && !value.isBlank() ? lower : upperName;
    }
}
