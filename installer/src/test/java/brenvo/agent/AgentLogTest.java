package brenvo.agent;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** The agent log around a run that breaks out with a failure of its own. */
class AgentLogTest {
    @TempDir
    Path gameDir;

    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"runtime exception", "error"})
    void theLogIsClosedAndTheStreamsPutBack(String kind) throws IOException {
        Assumptions.assumeTrue(Files.isDirectory(Path.of("/proc/self/fd")), "open files are listed in /proc");
        RuntimeException runtime = new IllegalStateException("broken run");
        Error error = new AssertionError("broken run");
        Agent agent = new Agent(gameDir, status -> {}, argument -> {
            System.err.println("the run's last words");
            if (kind.equals("error")) {
                throw error;
            }
            throw runtime;
        });
        PrintStream out = System.out;
        PrintStream err = System.err;

        Throwable thrown = assertThrows(Throwable.class, () -> agent.runLogged("argument"));

        assertSame(kind.equals("error") ? error : runtime, thrown);
        assertSame(out, System.out);
        assertSame(err, System.err);
        Path log = gameDir.resolve(Agent.AGENT_LOG).toRealPath();
        assertEquals("the run's last words\n", Files.readString(log));
        assertEquals(List.of(), openFilesNamed(log), "the agent log is still open");
    }

    private static List<Path> openFilesNamed(Path file) throws IOException {
        try (Stream<Path> fds = Files.list(Path.of("/proc/self/fd"))) {
            return fds.filter(fd -> {
                        try {
                            return Files.readSymbolicLink(fd).equals(file);
                        } catch (IOException gone) {
                            return false;
                        }
                    })
                    .toList();
        }
    }
}
