package velmora.testkit.update;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.publish.Main;
import velmora.publish.Publisher;
import velmora.publish.SigningKey;
import velmora.publish.Subchannel;
import velmora.publish.UpdateDirectory;
import velmora.testkit.Response;
import velmora.testkit.World;

/**
 * `check` against what installations may already hold: the sequences last published with the
 * key, a floor the maintainer gives, and a service whose answers change from one request to the
 * next. Served over loopback as a web server would.
 */
@Timeout(120)
class CheckAgainstEarlierPublishesTest {
    @TempDir
    Path dir;

    World world;
    String output;

    @BeforeEach
    void start() throws IOException {
        world = new World();
        PublishAndCheckTest.writeInputs(dir);
    }

    @AfterEach
    void stop() {
        world.close();
    }

    int tool(String... args) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        PrintStream print = new PrintStream(out, true, StandardCharsets.UTF_8);
        int status = Main.run(List.of(args), print, print);
        output = out.toString(StandardCharsets.UTF_8);
        return status;
    }

    /** Publishes subchannel NAME (promoted unless told otherwise) and the agent into a directory with a key. */
    void publish(Path service, Path key, String url, String name, boolean promote) {
        assertEquals(
                0,
                tool(
                        "subchannel",
                        "--dir",
                        service.toString(),
                        "--key",
                        key.toString(),
                        "--name",
                        name,
                        "--mc-version",
                        "1.21.8",
                        "--loader-version",
                        "0.17.2",
                        "--update-url",
                        url,
                        "--unsup-config",
                        dir.resolve("unsup.ini").toString()),
                output);
        if (promote) assertEquals(0, tool("promote", "--dir", service.toString(), "--name", name), output);
        assertEquals(
                0,
                tool(
                        "agent",
                        "--dir",
                        service.toString(),
                        "--key",
                        key.toString(),
                        "--archive",
                        dir.resolve("agent.jar").toString()),
                output);
    }

    Path key(String name) {
        Path key = dir.resolve(name + ".pem");
        assertEquals(0, tool("keygen", "--key", key.toString()), output);
        return key;
    }

    /**
     * What happened to the service after it was published with the key, the check's own
     * options, its status and a line its report must hold.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "as published           | --key                   | 0 | ok    latest_subchannel: sequence not lower than",
                "as published           | --key                   | 0 | ok    latest_brenvo.json: sequence not lower than",
                "rebuilt counting from 1 | --key                  | 1 | FAIL  latest_subchannel: it names \"spring\" (sequence 1), lower than sequence",
                "rebuilt counting from 1 | --key                  | 1 | FAIL  latest_brenvo.json: sequence 1 is lower than sequence",
                "rebuilt counting from 1 | --sequence-from 2      | 1 | FAIL  latest_subchannel: it names \"spring\" (sequence 1), lower than --sequence-from 2",
                "rebuilt counting from 1 | --sequence-from 2      | 1 | FAIL  latest_brenvo.json: sequence 1 is lower than --sequence-from 2",
                "rebuilt counting from 1 | --sequence-from 1      | 0 | check: no problems",
                "newer one not promoted  | --key                  | 1 | Promote \"summer\" if this service serves it",
                "as published           | --key of another       | 0 | note  latest_subchannel: no record of published sequences",
            })
    void theServicesSequencesAgainstWhatWasPublished(String situation, String options, int status, String line)
            throws Exception {
        Path service = dir.resolve("service");
        world.directory("/brenvo/", service);
        String url = world.base() + "/brenvo/";
        Path key = key("signing");
        publish(service, key, url, "spring", true);
        switch (situation) {
            case "as published" -> {}
            case "rebuilt counting from 1" -> {
                // As a tool that started every directory at 1 rebuilt it, with the same key.
                deleteTree(service);
                Publisher old = new Publisher(new UpdateDirectory(service), SigningKey.load(key));
                old.subchannel(
                        "spring",
                        new Subchannel(
                                "1.21.8",
                                "0.17.2",
                                url,
                                "version=1\n",
                                SigningKey.load(key).publicKeyBase64()));
                old.promote("spring");
                old.agent(Files.readAllBytes(dir.resolve("agent.jar")), "agent/brenvo.jar");
            }
            case "newer one not promoted" -> publish(service, key, url, "summer", false);
            default -> throw new IllegalArgumentException(situation);
        }
        List<String> args = new ArrayList<>(List.of("check", url));
        switch (options) {
            case "--key" -> args.addAll(List.of("--key", key.toString()));
            case "--key of another" ->
                args.addAll(List.of("--key", dir.resolve("never-used.pem").toString()));
            default -> args.addAll(List.of(options.split(" ")));
        }
        assertEquals(status, tool(args.toArray(String[]::new)), output);
        assertTrue(output.contains(line), output);
    }

    /**
     * A service that answers with one deployment's documents and then with another key's, turn
     * by turn: every run of the check fails and says the answers differ.
     */
    @Test
    void aServiceWhoseAnswersAlternateFailsEveryRun() throws Exception {
        String url = world.base() + "/flip/";
        Path ours = dir.resolve("ours");
        Path theirs = dir.resolve("theirs");
        Path key = key("ours");
        publish(ours, key, url, "stable", true);
        publish(theirs, key("theirs"), url, "stable", true);
        AtomicInteger turn = new AtomicInteger();
        world.mount("/flip/", request -> {
            Path root = turn.getAndIncrement() % 2 == 0 ? ours : theirs;
            Path file = root.resolve(request.path()).normalize();
            if (!file.startsWith(root) || !Files.isRegularFile(file)) return Response.notFound();
            return Response.file(file, "application/octet-stream");
        });
        assertEquals(0, tool("public-key", "--key", key.toString()), output);
        String publicKey = output.strip();
        for (int run = 0; run < 4; run++) {
            assertEquals(1, tool("check", url, "--public-key", publicKey), output);
            assertTrue(output.contains("FAIL  " + url + "subchannel/stable/info.json: its answers differ"), output);
        }
        // The same service answering alike every time passes.
        world.directory("/flip/", ours);
        assertEquals(0, tool("check", url, "--public-key", publicKey), output);
        assertFalse(output.contains("differ"), output);
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> walk = Files.walk(root)) {
            for (Path p : walk.sorted(Comparator.reverseOrder()).toList()) Files.delete(p);
        }
    }
}
