package velmora.publish;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.common.PlainJson;

/**
 * Sequences never start again: a directory rebuilt from nothing with the same key continues
 * above everything published before, from the record beside the key, from the time of signing or
 * from --sequence-from, whichever is highest.
 */
@Timeout(60)
class SequencesContinueTest {
    @TempDir
    Path dir;

    Path key;
    Path service;
    final ByteArrayOutputStream out = new ByteArrayOutputStream();
    final ByteArrayOutputStream err = new ByteArrayOutputStream();

    @BeforeEach
    void setUp() throws IOException {
        key = dir.resolve("signing.pem");
        service = dir.resolve("service");
        Files.writeString(dir.resolve("unsup.ini"), "version=1\n");
        Files.write(dir.resolve("agent.jar"), PublishCommandsTest.agentArchive("brenvo.agent.Agent", "brenvo.app.App"));
        assertEquals(0, run(0, "keygen", "--key", key.toString()), err());
    }

    int run(long clock, String... args) {
        out.reset();
        err.reset();
        return new Main(
                        new PrintStream(out, true, StandardCharsets.UTF_8),
                        new PrintStream(err, true, StandardCharsets.UTF_8),
                        () -> clock)
                .run(List.of(args));
    }

    String err() {
        return err.toString(StandardCharsets.UTF_8);
    }

    void publish(long clock, String name, String... more) {
        assertEquals(0, run(clock, CommandLines.subchannel(service, key, name, dir.resolve("unsup.ini"), more)), err());
        assertEquals(0, run(clock, CommandLines.agent(service, key, dir.resolve("agent.jar"), more)), err());
    }

    double sequence(String path) throws IOException {
        return ((BigDecimal) ((Map<?, ?>) PlainJson.read(Files.readString(service.resolve(path)))).get("sequence"))
                .doubleValue();
    }

    /**
     * Two publishes, the directory rebuilt from nothing in between unless "kept": the clock of each,
     * what else is lost or given, and the sequence the second subchannel and agent descriptor carry.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "sequence from the time of signing         | 1800000000 | 1800000100 | rebuilt     |      | 1800000100",
                "a clock that went back: one above the last | 1800000000 | 1700000000 | rebuilt     |      | 1800000001",
                "same second, same directory                | 1800000000 | 1800000000 | kept        |      | 1800000001",
                "no clock, rebuilt: above the record        | 0          | 0          | rebuilt     |      | 2",
                "record lost too: --sequence-from           | 0          | 0          | record lost | 5000 | 5000",
                "--sequence-from below the record           | 0          | 0          | rebuilt     | 1    | 2",
            })
    void aRebuiltDirectoryContinuesAboveEverythingPublished(
            String situation, long firstClock, long secondClock, String between, String from, long expected)
            throws Exception {
        publish(firstClock, "spring");
        if (!between.equals("kept")) deleteTree(service);
        if (between.equals("record lost")) Files.delete(PublishedSequences.fileFor(key));
        if (from == null) {
            publish(secondClock, "summer");
        } else {
            publish(secondClock, "summer", "--sequence-from", from);
        }
        assertEquals(expected, sequence("subchannel/summer/info.json"), "subchannel");
        assertEquals(expected, sequence("latest_brenvo.json"), "agent descriptor");
        assertEquals(
                new PublishedSequences("summer", expected, expected),
                PublishedSequences.read(PublishedSequences.fileFor(key)));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({"0", "-3", "12x", "9007199254740992", "99999999999999999999"})
    void aMalformedFloorIsRefusedBeforeAnythingIsWritten(String from) throws IOException {
        assertEquals(1, run(0, CommandLines.agent(service, key, dir.resolve("agent.jar"), "--sequence-from", from)));
        assertTrue(err().contains("malformed --sequence-from"), err());
        assertTrue(Files.notExists(service));
        assertTrue(Files.notExists(PublishedSequences.fileFor(key)));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({"{}", "not json", "'{\"subchannel\":null,\"subchannelSequence\":-1,\"agentSequence\":0}'"})
    void anUnreadableRecordIsRefusedBeforeAnythingIsWritten(String record) throws IOException {
        Files.writeString(PublishedSequences.fileFor(key), record);
        assertEquals(1, run(0, CommandLines.agent(service, key, dir.resolve("agent.jar"))));
        assertTrue(err().contains("is not a record of published sequences"), err());
        assertTrue(Files.notExists(service));
    }

    private static void deleteTree(Path root) throws IOException {
        try (Stream<Path> walk = Files.walk(root)) {
            for (Path p : walk.sorted(Comparator.reverseOrder()).toList()) Files.delete(p);
        }
    }
}
