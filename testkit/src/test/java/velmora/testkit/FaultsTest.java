package velmora.testkit;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.zip.GZIPInputStream;
import java.util.zip.InflaterInputStream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

@org.junit.jupiter.api.Timeout(60)
/** The fault prefixes the bootstrap's download tests rely on, seen by a plain client. */
class FaultsTest {
    private static final byte[] BODY =
            "the quick brown fox jumps over the lazy dog".repeat(100).getBytes(StandardCharsets.UTF_8);
    private static World world;
    private static final HttpClient client =
            HttpClient.newBuilder().followRedirects(HttpClient.Redirect.NEVER).build();

    @BeforeAll
    static void start() throws IOException {
        world = new World().file("/data/body.bin", BODY, "application/octet-stream");
    }

    @AfterAll
    static void stop() {
        world.close();
    }

    private static HttpResponse<byte[]> get(String path, String... headers) throws Exception {
        HttpRequest.Builder request = HttpRequest.newBuilder(world.uri(path));
        if (headers.length > 0) request.headers(headers);
        return client.send(request.build(), HttpResponse.BodyHandlers.ofByteArray());
    }

    @Test
    void servesTheBodyWithoutFaults() throws Exception {
        HttpResponse<byte[]> response = get("/data/body.bin");
        assertEquals(200, response.statusCode());
        assertArrayEquals(BODY, response.body());
        assertEquals(404, get("/data/other.bin").statusCode());
    }

    @Test
    void statusAnswersAnHtmlErrorPage() throws Exception {
        HttpResponse<byte[]> response = get("/_status/500/data/body.bin");
        assertEquals(500, response.statusCode());
        assertTrue(new String(response.body(), StandardCharsets.UTF_8).startsWith("<html>"));
    }

    @Test
    void redirectCountsDownToTheRealPath() throws Exception {
        String path = "/_redirect/3/data/body.bin";
        for (String expected :
                new String[] {"/_redirect/2/data/body.bin", "/_redirect/1/data/body.bin", "/data/body.bin"}) {
            HttpResponse<byte[]> response = get(path);
            assertEquals(302, response.statusCode());
            path = response.headers().firstValue("Location").orElseThrow();
            assertEquals(expected, path);
        }
        assertArrayEquals(BODY, get(path).body());
    }

    @Test
    void redirectToAnotherSchemeKeepsHostAndPath() throws Exception {
        HttpResponse<byte[]> response = get("/_redirectto/ftp/data/body.bin");
        assertEquals(302, response.statusCode());
        assertTrue(response.headers()
                .firstValue("Location")
                .orElseThrow()
                .matches("ftp://127\\.0\\.0\\.1:\\d+/data/body\\.bin"));
    }

    @Test
    void prefixesCompose() throws Exception {
        HttpResponse<byte[]> response = get("/_slowhead/10/_slowbody/10/_corrupt/data/body.bin");
        assertEquals(BODY.length, response.body().length);
        assertEquals((byte) (BODY[0] ^ 0xff), response.body()[0]);
        assertEquals(BODY[1], response.body()[1]);
    }

    @Test
    void trickleSendsTheWholeBodyInPiecesAndLatencyHoldsEveryHead() throws Exception {
        // 4300 bytes in pieces of 1000, 20 ms apart: five pieces, four waits.
        long start = System.nanoTime();
        HttpResponse<byte[]> response = get("/_trickle/1000/20/data/body.bin");
        assertArrayEquals(BODY, response.body());
        assertTrue(System.nanoTime() - start >= 80_000_000L, "the pieces came at once");
        world.latency(150);
        try {
            start = System.nanoTime();
            assertArrayEquals(BODY, get("/data/body.bin").body());
            assertTrue(System.nanoTime() - start >= 150_000_000L, "the head was not held back");
        } finally {
            world.latency(0);
        }
    }

    @Test
    void silentNeverAnswers() {
        HttpRequest request = HttpRequest.newBuilder(world.uri("/_silent/data/body.bin"))
                .timeout(java.time.Duration.ofMillis(500))
                .build();
        assertThrows(
                java.net.http.HttpTimeoutException.class,
                () -> client.send(request, HttpResponse.BodyHandlers.ofByteArray()));
    }

    @Test
    void encodesOnlyWhatTheClientAccepts() throws Exception {
        HttpResponse<byte[]> gzip = get("/_gzip/data/body.bin", "Accept-Encoding", "gzip, deflate");
        assertEquals("gzip", gzip.headers().firstValue("Content-Encoding").orElseThrow());
        assertTrue(gzip.body().length < BODY.length);
        assertArrayEquals(BODY, new GZIPInputStream(new ByteArrayInputStream(gzip.body())).readAllBytes());

        HttpResponse<byte[]> deflate = get("/_deflate/data/body.bin", "Accept-Encoding", "deflate");
        assertEquals("deflate", deflate.headers().firstValue("Content-Encoding").orElseThrow());
        assertArrayEquals(BODY, new InflaterInputStream(new ByteArrayInputStream(deflate.body())).readAllBytes());

        HttpResponse<byte[]> plain = get("/_gzip/data/body.bin");
        assertTrue(plain.headers().firstValue("Content-Encoding").isEmpty());
        assertArrayEquals(BODY, plain.body());
    }

    @Test
    void headersEchoesTheRequestHeaders() throws Exception {
        String text = new String(
                get("/_headers/x", "User-Agent", "probe 1.0", "Accept", "*/*").body(), StandardCharsets.UTF_8);
        assertTrue(text.contains("user-agent: probe 1.0\n"), text);
        assertTrue(text.contains("accept: */*\n"), text);
    }

    @Test
    void truncateAndDropBreakTheConnection() {
        assertThrows(IOException.class, () -> get("/_truncate/data/body.bin"));
        assertThrows(IOException.class, () -> get("/_drop/data/body.bin"));
    }

    @Test
    void slowHopsWaitBeforeEveryRedirect() throws Exception {
        long started = System.nanoTime();
        HttpResponse<byte[]> hop = get("/_slowhops/2/100/data/body.bin");
        assertEquals(302, hop.statusCode());
        assertEquals(
                "/_slowhops/1/100/data/body.bin",
                hop.headers().firstValue("Location").orElseThrow());
        HttpResponse<byte[]> last = get("/_slowhops/1/100/data/body.bin");
        assertEquals("/data/body.bin", last.headers().firstValue("Location").orElseThrow());
        assertTrue(System.nanoTime() - started >= 200_000_000L);
    }

    @Test
    void trickleListenerSendsTheRealAnswer() throws Exception {
        String port = new String(get("/_trickleport").body(), StandardCharsets.UTF_8);
        HttpResponse<byte[]> response = client.send(
                HttpRequest.newBuilder(java.net.URI.create("http://127.0.0.1:" + port + "/1/data/body.bin"))
                        .build(),
                HttpResponse.BodyHandlers.ofByteArray());
        assertEquals(200, response.statusCode());
        assertArrayEquals(BODY, response.body());
    }

    @Test
    void gzipBombDecodesToItsSizeInZeros() throws Exception {
        HttpResponse<byte[]> bomb = get("/_gzipbomb/2");
        assertEquals("gzip", bomb.headers().firstValue("Content-Encoding").orElseThrow());
        byte[] decoded = new GZIPInputStream(new ByteArrayInputStream(bomb.body())).readAllBytes();
        assertEquals(2 << 20, decoded.length);
        assertTrue(bomb.body().length < 64 * 1024);
    }

    @Test
    void endlessBodyKeepsComing() throws Exception {
        HttpResponse<java.io.InputStream> endless = client.send(
                HttpRequest.newBuilder(world.uri("/_endless")).build(), HttpResponse.BodyHandlers.ofInputStream());
        try (java.io.InputStream in = endless.body()) {
            assertEquals(8 << 20, in.readNBytes(8 << 20).length);
        }
    }

    @Test
    void directoryServesFilesBelowItsRootOnly(@TempDir Path dir) throws Exception {
        Files.createDirectories(dir.resolve("root/sub"));
        Files.writeString(dir.resolve("root/sub/doc.json"), "{}");
        Files.writeString(dir.resolve("secret.txt"), "secret");
        world.directory("/files/", dir.resolve("root"));
        HttpResponse<byte[]> doc = get("/_gzip/files/sub/doc.json");
        assertEquals("{}", new String(doc.body(), StandardCharsets.UTF_8));
        assertEquals(
                "application/json", doc.headers().firstValue("Content-Type").orElseThrow());
        assertEquals(404, get("/files/..%2fsecret.txt").statusCode());
        assertEquals(404, get("/files/sub/missing.json").statusCode());
    }
}
