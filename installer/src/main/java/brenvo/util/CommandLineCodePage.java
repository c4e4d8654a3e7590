package brenvo.util;

import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;

/**
 * The code page in which Java on Windows reads its command line: the system's ANSI code page,
 * which the runtime reports as {@code sun.jnu.encoding}. Elsewhere command lines carry UTF-8.
 */
public final class CommandLineCodePage {
    private CommandLineCodePage() {}

    public static Charset current() {
        String name = System.getProperty("sun.jnu.encoding");
        try {
            return name != null ? Charset.forName(name) : StandardCharsets.UTF_8;
        } catch (RuntimeException e) {
            return StandardCharsets.UTF_8;
        }
    }
}
