package brenvo.agent;

import brenvo.meta.ServiceSettings;
import brenvo.meta.UpdateMeta;
import brenvo.util.DownloadUtil;
import brenvo.util.DualOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.Charset;
import java.nio.file.Path;
import java.util.function.IntConsumer;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * The launch-time agent, entered through the archive's {@code Premain-Class} before the
 * game's main class. While it runs, both standard streams are copied into the agent log
 * {@code brenvo.log} in the game's working directory; the game's own output afterwards
 * reaches the original streams only.
 */
public final class Agent {
    static final Logger LOGGER = LoggerFactory.getLogger("BRENVO Agent");
    static final String AGENT_LOG = "brenvo.log";
    static final String RERUN_MESSAGE = "Updater could not run. Please re-run the Velmora installer.";
    static final int LOG_FAILED_STATUS = 2;

    /** What the run takes from the process: service addresses and the update service's switches. */
    public record Settings(ServiceSettings services, UpdateMeta.Options updateOptions) {
        public static Settings fromSystemProperties() {
            return new Settings(
                    ServiceSettings.fromSystemProperties(),
                    UpdateMeta.Options.fromSystemProperties(new DownloadUtil()));
        }
    }

    private final Path gameDir;
    private final IntConsumer processExit;
    private final Run run;

    /**
     * @param gameDir     the game's working directory, absolute
     * @param settings    read once from the system properties by {@link #premain}, or given by a test
     * @param processExit ends the process with a status; not expected to return
     */
    public Agent(Path gameDir, Settings settings, IntConsumer processExit) {
        this(gameDir, processExit, argument -> new AgentRun(gameDir, settings).run(argument));
    }

    /** The run after the log is open, as one step; tests give one that fails. */
    @FunctionalInterface
    interface Run {
        Ending run(String argument);
    }

    Agent(Path gameDir, IntConsumer processExit, Run run) {
        this.gameDir = gameDir;
        this.processExit = processExit;
        this.run = run;
    }

    public static void premain(String argument) {
        new Agent(Path.of("").toAbsolutePath(), Settings.fromSystemProperties(), System::exit).start(argument);
    }

    /** Runs the agent; returns only when the game may start. */
    public void start(String argument) {
        Ending ending = runLogged(argument);
        if (!ending.gameStarts()) {
            processExit.accept(ending.status());
        }
    }

    /** The whole run with the agent log around it; the log is closed whatever the ending. */
    Ending runLogged(String argument) {
        FileOutputStream log;
        try {
            log = new FileOutputStream(gameDir.resolve(AGENT_LOG).toFile());
        } catch (IOException e) {
            return logFailed(e);
        }
        PrintStream previousOut = System.out;
        PrintStream previousErr = System.err;
        System.setOut(copyingInto(previousOut, log));
        System.setErr(copyingInto(previousErr, log));
        Ending ending;
        try {
            try {
                ending = run.run(argument);
            } finally {
                System.out.flush();
                System.err.flush();
                System.setOut(previousOut);
                System.setErr(previousErr);
            }
        } catch (Throwable failure) {
            // The run broke out with a failure of its own: the log is closed all the same.
            try {
                log.close();
            } catch (IOException closeFailure) {
                failure.addSuppressed(closeFailure);
            }
            throw failure;
        }
        try {
            log.close();
        } catch (IOException e) {
            return logFailed(e);
        }
        return ending;
    }

    private static PrintStream copyingInto(PrintStream previous, OutputStream log) {
        Charset charset = previous.charset();
        return new PrintStream(new DualOutputStream(previous, log), true, charset);
    }

    private static Ending logFailed(IOException e) {
        LOGGER.error(RERUN_MESSAGE, e);
        LOGGER.error(RERUN_MESSAGE);
        return Ending.exit(LOG_FAILED_STATUS);
    }
}
