package velmora.publish;

import java.io.IOException;
import java.net.URI;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import velmora.common.AtomicFiles;

/**
 * How long a web server or cache may keep each file of the update service, and that as ready
 * configuration for nginx and for hosts that read a {@code _headers} file (Netlify, Cloudflare
 * Pages). A {@code latest_*} file and its signature change with every publish, so both are kept
 * briefly and alike; files under {@code subchannel/<name>/} are written once per name, and agent
 * archives are named by their digest, so those are kept long.
 */
final class CacheHeaders {
    static final String NGINX_FILE = "nginx-velmora-cache.conf";
    static final String HEADERS_FILE = "_headers";

    /** A group of service files and the Cache-Control value they are served with. */
    record Rule(String what, String glob, String nginxRegex, String cacheControl) {}

    /** About a minute: a publish reaches everyone within it, and a cache still absorbs the game starts. */
    static final String BRIEF = "public, max-age=60";
    /** A day: long enough to spare the server, short enough that a --replace reaches everyone the next day. */
    static final String SUBCHANNEL = "public, max-age=86400";
    /** A year: an archive under its digest's name never changes. */
    static final String IMMUTABLE = "public, max-age=31536000, immutable";

    private final String prefix;
    private final List<Rule> rules;

    private CacheHeaders(String prefix) {
        this.prefix = prefix;
        String quoted = prefix.replace(".", "\\.");
        this.rules = List.of(
                new Rule(
                        "latest_subchannel, latest_brenvo.json and its .sig: renamed in place by every publish",
                        prefix + "latest_*",
                        "^" + quoted + "latest_[^/]*$",
                        BRIEF),
                new Rule(
                        "subchannel/<name>/info.json and its .sig: written once per name",
                        prefix + "subchannel/*",
                        "^" + quoted + "subchannel/[^/]+/[^/]+$",
                        SUBCHANNEL),
                new Rule(
                        "agent/brenvo-<digest>.jar: named by its content",
                        prefix + "agent/*",
                        "^" + quoted + "agent/[^/]+$",
                        IMMUTABLE));
    }

    /** The rules for the service at {@code updateUrl}, whose path must be plain enough to write into configuration. */
    static CacheHeaders forService(String updateUrl) throws PublishException {
        String path = URI.create(updateUrl).getRawPath();
        if (!path.matches("/([A-Za-z0-9._~-]+/)*")) {
            throw new PublishException("the path " + path + " of " + updateUrl + " has characters other than"
                    + " letters, digits, '.', '_', '~', '-' and '/'; serve the update directory under a plainer path");
        }
        return new CacheHeaders(path);
    }

    List<Rule> rules() {
        return rules;
    }

    /** Which files a server should keep how long, one line each. */
    String table() {
        StringBuilder text = new StringBuilder("Cache-Control for the update service at " + prefix + ":\n");
        for (Rule rule : rules) {
            text.append("  ")
                    .append(rule.glob())
                    .append("  ")
                    .append(rule.cacheControl())
                    .append("\n    ")
                    .append(rule.what())
                    .append("\n");
        }
        return text.toString();
    }

    /** An nginx map from the request's path to its Cache-Control value, empty (no header) for other paths. */
    String nginx() {
        StringBuilder text = new StringBuilder();
        text.append("# Cache lifetimes of the Velmora update service at ")
                .append(prefix)
                .append(", written by velmora-publish cache-headers.\n")
                .append("# Include this file in nginx's http block (Debian: copy it to /etc/nginx/conf.d/), and add\n")
                .append("#     add_header Cache-Control $velmora_cache_control;\n")
                .append("# to the location that serves the update directory. Other paths get no header from it.\n")
                .append("map $uri $velmora_cache_control {\n")
                .append("    default \"\";\n");
        for (Rule rule : rules) {
            text.append("    \"~")
                    .append(rule.nginxRegex())
                    .append("\" \"")
                    .append(rule.cacheControl())
                    .append("\";\n");
        }
        return text.append("}\n").toString();
    }

    /** The {@code _headers} file of hosts that read one from the root of the site they publish. */
    String headersFile() {
        StringBuilder text = new StringBuilder();
        text.append("# Cache lifetimes of the Velmora update service at ")
                .append(prefix)
                .append(", written by velmora-publish cache-headers.\n")
                .append("# Put this file at the root of the published site.\n");
        for (Rule rule : rules) {
            text.append(rule.glob())
                    .append("\n  Cache-Control: ")
                    .append(rule.cacheControl())
                    .append("\n");
        }
        return text.toString();
    }

    /** Writes both files into {@code dir}, replacing earlier ones; answers the files written. */
    List<String> writeInto(Path dir) throws PublishException {
        List<String> written = new ArrayList<>();
        try {
            Files.createDirectories(dir);
            for (var file : List.of(List.of(NGINX_FILE, nginx()), List.of(HEADERS_FILE, headersFile()))) {
                Path target = dir.resolve(file.get(0));
                AtomicFiles.writeString(target, file.get(1));
                written.add(target.toString());
            }
        } catch (IOException e) {
            throw new PublishException("cannot write into " + dir + ": " + e.getMessage(), e);
        }
        return written;
    }
}
