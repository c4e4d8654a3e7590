package velmora.testkit.runtime;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import velmora.testkit.World;

class RuntimeServiceTest {
    private final HttpClient client = HttpClient.newHttpClient();

    private byte[] get(String url) throws Exception {
        HttpResponse<byte[]> response = client.send(
                HttpRequest.newBuilder(java.net.URI.create(url)).build(), HttpResponse.BodyHandlers.ofByteArray());
        assertEquals(200, response.statusCode(), url);
        return response.body();
    }

    private static String match(String regex, String text) {
        Matcher m = Pattern.compile(regex).matcher(text);
        assertTrue(m.find(), regex);
        return m.group(1);
    }

    @Test
    void servesIndexManifestAndObjectsThatAgreeByDigest(@TempDir Path dir) throws Exception {
        Files.createDirectories(dir.resolve("bin"));
        Files.writeString(dir.resolve("bin/java"), "#!/bin/sh\n");
        dir.resolve("bin/java").toFile().setExecutable(true);
        Files.writeString(dir.resolve("release"), "JAVA_VERSION=\"21\"\n");

        try (World world = new World()) {
            new RuntimeService(Map.of("linux", dir)).mountInto(world);
            String index = new String(get(world.base() + RuntimeService.INDEX_PATH), StandardCharsets.UTF_8);
            assertTrue(index.contains("\"windows-x64\":{\"java-runtime-alpha\":[]"), index);
            String linux = index.substring(index.indexOf("\"linux\""));
            String manifestUrl = match("\"java-runtime-delta\":\\[\\{.*?\"url\":\"([^\"]+)\"", linux);
            String manifestSha1 = match("\"java-runtime-delta\":\\[\\{.*?\"sha1\":\"([0-9a-f]{40})\"", linux);

            byte[] manifestBytes = get(manifestUrl);
            assertEquals(manifestSha1, Digests.sha1(manifestBytes));
            String manifest = new String(manifestBytes, StandardCharsets.UTF_8);
            assertTrue(manifest.contains("\"bin\":{\"type\":\"directory\"}"), manifest);
            assertTrue(manifest.contains("\"executable\":true"), manifest);

            String javaEntry = manifest.substring(manifest.indexOf("\"bin/java\""));
            String javaUrl = match("\"url\":\"([^\"]+)\"", javaEntry);
            byte[] java = get(javaUrl);
            assertArrayEquals(Files.readAllBytes(dir.resolve("bin/java")), java);
            assertEquals(match("\"sha1\":\"([0-9a-f]{40})\"", javaEntry), Digests.sha1(java));
        }
    }
}
