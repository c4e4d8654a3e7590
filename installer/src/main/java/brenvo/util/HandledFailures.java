package brenvo.util;

import org.slf4j.Logger;
import org.slf4j.event.Level;

/**
 * Logging of a failure that the code expects and handles (a mirror that does not answer,
 * a library that does not load, a cancelled installation): the message at its level with
 * the failure in one line, and the stack trace at debug level only, so the ordinary log
 * stays readable and a real failure's trace stands out.
 */
public final class HandledFailures {
    private HandledFailures() {}

    /** Logs "{@code message}: {@code failure}" at {@code level}, and the message with the whole failure at debug. */
    public static void log(Logger logger, Level level, String message, Throwable failure) {
        logger.atLevel(level).log("{}: {}", message, String.valueOf(failure));
        logger.debug(message, failure);
    }
}
