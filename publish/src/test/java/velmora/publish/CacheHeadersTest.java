package velmora.publish;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.net.ServerSocket;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** cache-headers: which file of the service is kept how long, as nginx and a _headers file say it. */
@Timeout(60)
class CacheHeadersTest {
    /** Service paths and the Cache-Control each must get; "" for none. */
    static final Map<String, String> EXPECTED = new LinkedHashMap<>();

    static {
        EXPECTED.put("latest_subchannel", CacheHeaders.BRIEF);
        EXPECTED.put("latest_brenvo.json", CacheHeaders.BRIEF);
        EXPECTED.put("latest_brenvo.json.sig", CacheHeaders.BRIEF);
        EXPECTED.put("subchannel/2026-12-a/info.json", CacheHeaders.SUBCHANNEL);
        EXPECTED.put("subchannel/2026-12-a/info.json.sig", CacheHeaders.SUBCHANNEL);
        EXPECTED.put("agent/brenvo-0123456789abcdef.jar", CacheHeaders.IMMUTABLE);
        EXPECTED.put("index.html", "");
    }

    @TempDir
    Path dir;

    String run(String... args) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        PrintStream print = new PrintStream(out, true, StandardCharsets.UTF_8);
        assertEquals(0, Main.run(List.of(args), print, print), out.toString(StandardCharsets.UTF_8));
        return out.toString(StandardCharsets.UTF_8);
    }

    @Test
    void theHeadersFileGivesEachServiceFileItsLifetime() throws IOException {
        String printed = run("cache-headers", "--update-url", "https://u.example/brenvo/", "--out", dir.toString());
        assertTrue(printed.contains("/brenvo/latest_*  " + CacheHeaders.BRIEF), printed);
        // A _headers rule: a path pattern where "*" stands for anything, then its indented headers.
        Map<Pattern, String> rules = new LinkedHashMap<>();
        Pattern current = null;
        for (String line : Files.readAllLines(dir.resolve(CacheHeaders.HEADERS_FILE))) {
            if (line.startsWith("#") || line.isBlank()) continue;
            if (!line.startsWith(" ")) {
                current = Pattern.compile(Pattern.quote(line).replace("*", "\\E.*\\Q"));
            } else {
                rules.put(current, line.strip().substring("Cache-Control: ".length()));
            }
        }
        for (Map.Entry<String, String> expected : EXPECTED.entrySet()) {
            String path = "/brenvo/" + expected.getKey();
            String got = rules.entrySet().stream()
                    .filter(rule -> rule.getKey().matcher(path).matches())
                    .map(Map.Entry::getValue)
                    .reduce((a, b) -> a + " | " + b)
                    .orElse("");
            assertEquals(expected.getValue(), got, path);
        }
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({"https://u.example/a b/", "https://u.example/x%7B/", "https://u.example/\"/"})
    void aPathThatCannotBeWrittenIntoConfigurationIsRefused(String url) {
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        int status = Main.run(
                List.of("cache-headers", "--update-url", url, "--out", dir.toString()),
                new PrintStream(new ByteArrayOutputStream(), true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
        assertEquals(1, status);
        assertTrue(err.toString(StandardCharsets.UTF_8).contains("update address")
                || err.toString(StandardCharsets.UTF_8).contains("plainer path"));
        assertTrue(Files.notExists(dir.resolve(CacheHeaders.NGINX_FILE)));
    }

    /** The nginx snippet in a real nginx on loopback, where one is installed. */
    @Test
    void nginxServesEachFileWithItsLifetime() throws Exception {
        Path nginx = Path.of("/usr/sbin/nginx");
        assumeTrue(Files.isExecutable(nginx), "nginx is not installed");
        run("cache-headers", "--update-url", "https://u.example/velmora/brenvo/", "--out", dir.toString());
        Path site = dir.resolve("site");
        for (String path : EXPECTED.keySet()) {
            Path file = site.resolve("velmora/brenvo/" + path);
            Files.createDirectories(file.getParent());
            Files.writeString(file, path);
        }
        int port;
        try (ServerSocket socket = new ServerSocket(0)) {
            port = socket.getLocalPort();
        }
        Path logs = Files.createDirectories(dir.resolve("logs"));
        Files.writeString(
                dir.resolve("nginx.conf"),
                String.join(
                        "\n",
                        List.of(
                                "root".equals(System.getProperty("user.name")) ? "user root;" : "",
                                "daemon off; pid " + logs.resolve("nginx.pid") + "; error_log "
                                        + logs.resolve("error.log") + ";",
                                "events {}",
                                "http {",
                                "  access_log off;",
                                "  client_body_temp_path " + logs + "; proxy_temp_path " + logs + "; fastcgi_temp_path "
                                        + logs + ";",
                                "  uwsgi_temp_path " + logs + "; scgi_temp_path " + logs + ";",
                                "  include " + dir.resolve(CacheHeaders.NGINX_FILE) + ";",
                                "  server {",
                                "    listen 127.0.0.1:" + port + ";",
                                "    location /velmora/brenvo/ { root " + site
                                        + "; add_header Cache-Control $velmora_cache_control; }",
                                "  }",
                                "}")));
        Process server = new ProcessBuilder(
                        nginx.toString(),
                        "-p",
                        dir.toString(),
                        "-c",
                        dir.resolve("nginx.conf").toString())
                .redirectErrorStream(true)
                .redirectOutput(dir.resolve("nginx.out").toFile())
                .start();
        try {
            HttpClient client = HttpClient.newBuilder()
                    .connectTimeout(Duration.ofSeconds(5))
                    .build();
            for (Map.Entry<String, String> expected : EXPECTED.entrySet()) {
                URI uri = URI.create("http://127.0.0.1:" + port + "/velmora/brenvo/" + expected.getKey());
                HttpResponse<String> response = get(client, uri, server);
                assertEquals(200, response.statusCode(), uri.toString());
                assertEquals(
                        expected.getValue(),
                        response.headers().firstValue("Cache-Control").orElse(""),
                        uri.toString());
            }
        } finally {
            server.destroy();
            server.waitFor(10, TimeUnit.SECONDS);
        }
    }

    /** GETs once the server listens: it takes a moment to start. */
    private HttpResponse<String> get(HttpClient client, URI uri, Process server) throws Exception {
        for (int attempt = 0; ; attempt++) {
            try {
                return client.send(HttpRequest.newBuilder(uri).build(), HttpResponse.BodyHandlers.ofString());
            } catch (IOException notYet) {
                if (attempt == 50 || !server.isAlive()) {
                    throw new IOException(
                            "nginx did not answer: " + Files.readString(dir.resolve("nginx.out")), notYet);
                }
                Thread.sleep(100);
            }
        }
    }
}
