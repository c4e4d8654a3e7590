package velmora.testkit.update;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.jar.Attributes;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.publish.Main;
import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.World;

/**
 * The maintainer's round trip: publish with velmora-publish into a directory,
 * serve it over loopback as a web server would, and check it over HTTP; then
 * break one thing at a time and see the check name it.
 */
@Timeout(120)
class PublishAndCheckTest {
    @TempDir
    Path dir;

    Path service;
    World world;
    String url;
    String output;

    @BeforeEach
    void publish() throws IOException {
        world = new World();
        service = dir.resolve("service");
        world.directory("/brenvo/", service);
        url = world.base() + "/brenvo/";
        writeInputs(dir);
        tool(0, "keygen", "--key", key());
        publishSubchannel("stable", url);
        tool(0, "promote", "--dir", service.toString(), "--name", "stable");
        tool(
                0,
                "agent",
                "--dir",
                service.toString(),
                "--key",
                key(),
                "--archive",
                dir.resolve("agent.jar").toString());
    }

    /** The pack updater configuration {@code unsup.ini} and an agent archive {@code agent.jar} in {@code dir}. */
    static void writeInputs(Path dir) throws IOException {
        Files.writeString(dir.resolve("unsup.ini"), "version=1\n");
        Manifest manifest = new Manifest();
        manifest.getMainAttributes().put(Attributes.Name.MANIFEST_VERSION, "1.0");
        manifest.getMainAttributes().putValue("Premain-Class", "brenvo.agent.Agent");
        manifest.getMainAttributes().put(Attributes.Name.MAIN_CLASS, "brenvo.app.App");
        try (var jar = new JarOutputStream(Files.newOutputStream(dir.resolve("agent.jar")), manifest)) {
            jar.finish();
        }
    }

    @AfterEach
    void stop() {
        world.close();
    }

    String key() {
        return dir.resolve("signing.pem").toString();
    }

    void publishSubchannel(String name, String updateUrl) {
        tool(
                0,
                "subchannel",
                "--dir",
                service.toString(),
                "--key",
                key(),
                "--name",
                name,
                "--mc-version",
                "1.21.8",
                "--loader-version",
                "0.17.2",
                "--update-url",
                updateUrl,
                "--unsup-config",
                dir.resolve("unsup.ini").toString(),
                "--replace");
    }

    void tool(int status, String... args) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int actual = Main.run(
                List.of(args),
                new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(out, true, StandardCharsets.UTF_8));
        output = out.toString(StandardCharsets.UTF_8);
        assertEquals(status, actual, output);
    }

    String publicKey() {
        tool(0, "public-key", "--key", key());
        return output.strip();
    }

    @Test
    void aFreshlyPublishedServicePassesTheCheck() {
        tool(0, "check", url, "--public-key", publicKey());
        assertFalse(output.contains("FAIL"), output);
        assertTrue(output.contains("ok    subchannel/stable/info.json.sig: valid signature"), output);
        assertTrue(output.contains("ok    latest_brenvo.json.sig: valid signature"), output);
    }

    /** One fault put into the deployed directory, and the report line that must name it. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "tampered info.json        | FAIL  subchannel/stable/info.json.sig: the signature does not match",
                "missing descriptor sig    | FAIL  " + "URL" + "latest_brenvo.json.sig: HTTP status 404",
                "replaced agent archive    | : its SHA-256 is ",
                "promoted ghost            | FAIL  " + "URL" + "subchannel/ghost/info.json: HTTP status 404",
                "another key               | FAIL  latest_brenvo.json.sig: the signature does not match",
                "dead update address       | no answer: the connection was refused (nothing listens at port",
                "padded latest_subchannel  | FAIL  URLlatest_subchannel: larger than the limit of 1024 bytes: installations refuse it",
                "promoted older subchannel | FAIL  latest_subchannel: the sequence went backwards: it names \"stable\" (sequence",
                "renamed copy              | FAIL  subchannel/v9-security-fix/info.json: it is signed for subchannel stable",
                "unreadable sequence       | FAIL  latest_brenvo.json: sequence -1 is not a whole number",
            })
    void eachBreakageIsReported(String fault, String expected) throws IOException {
        String key = publicKey();
        switch (fault) {
            case "tampered info.json" -> {
                Path info = service.resolve("subchannel/stable/info.json");
                Files.writeString(info, Files.readString(info).replace("1.21.8", "1.21.9"));
            }
            case "missing descriptor sig" -> Files.delete(service.resolve("latest_brenvo.json.sig"));
            case "replaced agent archive" -> {
                try (var agents = Files.list(service.resolve("agent"))) {
                    Files.writeString(agents.findFirst().orElseThrow(), "other bytes");
                }
            }
            case "promoted ghost" -> Files.writeString(service.resolve("latest_subchannel"), "ghost\n");
            case "padded latest_subchannel" ->
                Files.writeString(service.resolve("latest_subchannel"), "stable\n" + " ".repeat(2000));
            case "another key" -> {
                tool(0, "keygen", "--key", dir.resolve("other.pem").toString());
                key = output.strip().lines().reduce((first, last) -> last).orElseThrow();
            }
            case "dead update address" -> publishSubchannel("stable", "http://127.0.0.1:" + closedPort() + "/brenvo/");
            case "promoted older subchannel" -> {
                publishSubchannel("next", url);
                Files.writeString(service.resolve("latest_subchannel"), "stable\n");
            }
            case "renamed copy" -> {
                Path copy = Files.createDirectories(service.resolve("subchannel/v9-security-fix"));
                for (String file : List.of("info.json", "info.json.sig")) {
                    Files.copy(service.resolve("subchannel/stable/" + file), copy.resolve(file));
                }
                Files.writeString(service.resolve("latest_subchannel"), "v9-security-fix\n");
            }
            case "unreadable sequence" -> {
                Path descriptor = service.resolve("latest_brenvo.json");
                Files.writeString(
                        descriptor, Files.readString(descriptor).replaceAll("\"sequence\":\\d+", "\"sequence\":-1"));
            }
            default -> throw new IllegalArgumentException(fault);
        }
        if (fault.equals("promoted older subchannel")) {
            tool(1, "check", url, "--public-key", key, "--subchannel", "next");
        } else {
            tool(1, "check", url, "--public-key", key);
        }
        assertTrue(output.contains(expected.replace("URL", url)), output);
        assertTrue(output.contains("problem(s)"), output);
    }

    @Test
    void theCheckAsksAsInstallationsDo() {
        List<Request> seen = new java.util.concurrent.CopyOnWriteArrayList<>();
        world.mount("/probe/", request -> {
            seen.add(request);
            return Response.notFound();
        });
        tool(1, "check", world.base() + "/probe/");
        assertFalse(seen.isEmpty());
        for (Request request : seen) {
            assertEquals("Velmora Brenvo (https://velmora.example/)", request.header("User-Agent"));
            assertEquals("gzip, deflate", request.header("Accept-Encoding"));
            assertEquals("application/json", request.header("Accept"));
        }
    }

    private static int closedPort() throws IOException {
        try (ServerSocket socket = new ServerSocket(0)) {
            return socket.getLocalPort();
        }
    }
}
