package velmora.publish;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * A directory of the update directory swapped for a symbolic link to elsewhere while a command
 * runs, after the path was checked and the temporary files were written, just before they are
 * renamed into place: nothing is written outside the update directory, and nothing of ours stays
 * in the directory that was moved away.
 */
@Timeout(60)
class LinkSwappedInTest {
    @TempDir
    Path dir;

    /**
     * Where the platform opens directories (here), and the way Windows takes, which checks the path
     * again before the rename: there a temporary file may stay in the directory moved away, but
     * nothing passes through the link either.
     */
    @ParameterizedTest(name = "{0} swapped during {1}, directories opened: {2}")
    @CsvSource({
        "subchannel/spring, subchannel, true",
        "subchannel,        subchannel, true",
        "agent,             agent,      true",
        "subchannel/spring, subchannel, false",
        "subchannel,        subchannel, false",
        "agent,             agent,      false",
    })
    void nothingLandsOutsideTheUpdateDirectory(String swapped, String command, boolean openDirectories)
            throws Exception {
        Path root = dir.resolve("service");
        Path outside = Files.createDirectories(dir.resolve("outside/target"));
        Path movedAway = dir.resolve("outside/moved");
        SigningKey key = SigningKey.generate();
        Subchannel info = new Subchannel("1.21.8", "0.17.2", "https://u.example/brenvo/", "version=1\n", null);
        byte[] archive = PublishCommandsTest.agentArchive("brenvo.agent.Agent", "brenvo.app.App");
        new Publisher(new UpdateDirectory(root), key).subchannel("stable", info);
        Files.createDirectories(root.resolve("agent"));

        boolean[] done = {false};
        UpdateDirectory racing = new UpdateDirectory(
                root,
                path -> {
                    if (done[0]) return;
                    done[0] = true;
                    Files.move(root.resolve(swapped), movedAway);
                    Files.createSymbolicLink(root.resolve(swapped), outside);
                },
                openDirectories);
        Publisher publisher = new Publisher(racing, key);
        PublishException failure = assertThrows(PublishException.class, () -> {
            if (command.equals("subchannel")) publisher.subchannel("spring", info);
            else publisher.agent(archive, Publisher.agentPath(archive));
        });

        assertTrue(done[0], "the link was swapped in before a rename");
        assertTrue(failure.getMessage().contains("changed while it was being written"), failure.getMessage());
        assertEquals(List.of(), files(outside), "nothing is written through the link");
        List<String> left = files(movedAway).stream().filter(ours()).toList();
        if (openDirectories) {
            assertEquals(List.of(), left, "nothing of ours stays");
        } else {
            assertTrue(left.stream().allMatch(name -> name.endsWith(".tmp")), left.toString());
        }
    }

    /** Files this change wrote or left: the new documents and temporary files, not those there before. */
    private static java.util.function.Predicate<String> ours() {
        return name -> name.endsWith(".tmp")
                || name.contains("spring")
                || name.startsWith("brenvo-")
                || name.startsWith("latest_brenvo");
    }

    private static List<String> files(Path at) throws IOException {
        if (!Files.exists(at)) return List.of();
        try (Stream<Path> walk = Files.walk(at)) {
            return walk.filter(Files::isRegularFile)
                    .map(p -> at.relativize(p).toString())
                    .sorted()
                    .toList();
        }
    }
}
