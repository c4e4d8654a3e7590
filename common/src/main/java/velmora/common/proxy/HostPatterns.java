package velmora.common.proxy;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.regex.Pattern;

/**
 * The host lists that send a request past the proxy: {@code NO_PROXY} (comma-separated host
 * names, domain suffixes with or without a leading dot, {@code *} for every host) and the Windows
 * Internet Settings' {@code ProxyOverride} (semicolon-separated, {@code *} as a wildcard anywhere,
 * {@code <local>} for names without a dot). Names compare without regard to letter case.
 */
public final class HostPatterns {
    private final List<Pattern> patterns;
    private final boolean local;

    private HostPatterns(List<Pattern> patterns, boolean local) {
        this.patterns = patterns;
        this.local = local;
    }

    public static HostPatterns none() {
        return new HostPatterns(List.of(), false);
    }

    /** {@code NO_PROXY}: "example.com" and ".example.com" both match example.com and its subdomains. */
    public static HostPatterns noProxy(String list) {
        List<Pattern> patterns = new ArrayList<>();
        for (String item : list.split(",")) {
            String entry = withoutPort(item.strip().toLowerCase(Locale.ROOT));
            if (entry.equals("*")) {
                patterns.add(Pattern.compile(".*"));
                continue;
            }
            if (entry.startsWith("*.")) entry = entry.substring(1);
            if (entry.startsWith(".")) entry = entry.substring(1);
            if (entry.isEmpty()) continue;
            patterns.add(Pattern.compile("(.*\\.)?" + Pattern.quote(entry)));
        }
        return new HostPatterns(patterns, false);
    }

    /** {@code ProxyOverride}: "*.example.com;10.*;<local>". */
    public static HostPatterns proxyOverride(String list) {
        List<Pattern> patterns = new ArrayList<>();
        boolean local = false;
        for (String item : list.split(";")) {
            String entry = item.strip().toLowerCase(Locale.ROOT);
            if (entry.equals("<local>")) {
                local = true;
            } else if (!entry.isEmpty()) {
                patterns.add(glob(withoutScheme(entry)));
            }
        }
        return new HostPatterns(patterns, local);
    }

    public boolean matches(String host) {
        if (host == null) return false;
        String name = host.toLowerCase(Locale.ROOT);
        if (name.startsWith("[") && name.endsWith("]")) name = name.substring(1, name.length() - 1);
        if (local && name.indexOf('.') < 0 && name.indexOf(':') < 0) return true;
        for (Pattern pattern : patterns) {
            if (pattern.matcher(name).matches()) return true;
        }
        return false;
    }

    private static Pattern glob(String entry) {
        StringBuilder regex = new StringBuilder();
        for (String part : entry.split("\\*", -1)) {
            if (regex.length() > 0) regex.append(".*");
            regex.append(Pattern.quote(part));
        }
        return Pattern.compile(regex.toString());
    }

    // "host:port" entries name the host; IPv6 addresses keep their colons.
    private static String withoutPort(String entry) {
        if (entry.startsWith("[")) {
            int close = entry.indexOf(']');
            return close > 0 ? entry.substring(1, close) : entry;
        }
        int colon = entry.indexOf(':');
        return colon >= 0 && colon == entry.lastIndexOf(':') ? entry.substring(0, colon) : entry;
    }

    private static String withoutScheme(String entry) {
        int schemeEnd = entry.indexOf("://");
        return schemeEnd >= 0 ? entry.substring(schemeEnd + 3) : entry;
    }
}
