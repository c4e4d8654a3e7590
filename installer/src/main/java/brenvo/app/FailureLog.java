package brenvo.app;

import java.io.IOException;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Optional;
import org.slf4j.Logger;

/**
 * A failure of a run without a window, logged as one line: the log goes to the admin's terminal,
 * where some forty lines of stack trace would bury the one line that says what went wrong. The
 * stack trace is kept in a file of its own, which the line names.
 */
final class FailureLog {
    private final Path directory;

    /** Stack traces go into the system's temporary location. */
    FailureLog() {
        this(Path.of(System.getProperty("java.io.tmpdir")));
    }

    FailureLog(Path directory) {
        this.directory = directory;
    }

    /** Logs "{@code message}: {@code failure} (details in FILE)" at error level. */
    void error(Logger logger, String message, Throwable failure) {
        String details =
                traceFile(failure).map(file -> " (details in " + file + ")").orElse("");
        logger.error("{}: {}{}", message, Failures.unwrap(failure), details);
    }

    private Optional<Path> traceFile(Throwable failure) {
        try {
            Path file = Files.createTempFile(directory, "velmora-installer-", ".log");
            try (PrintWriter out = new PrintWriter(Files.newBufferedWriter(file, StandardCharsets.UTF_8))) {
                failure.printStackTrace(out);
            }
            return Optional.of(file);
        } catch (IOException | RuntimeException e) {
            // No file for the trace: the one line still says what went wrong.
            return Optional.empty();
        }
    }
}
