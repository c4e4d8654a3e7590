package velmora.publish;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.List;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Every command answers --help and -h with its own usage, wherever they stand, and changes nothing. */
class CommandHelpTest {
    /** A wrong command line of one command shows that command's usage after the message; an unknown one all. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "promote --name beta --force | unknown option --force   | usage: velmora-publish promote --dir DIR",
                "check                       | check needs one URL      | usage: velmora-publish check URL",
                "publish --now               | unknown command publish  | usage: velmora-publish COMMAND",
            })
    void aWrongCommandLineShowsTheUsageThatFits(String command, String message, String usage) {
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        int status = Main.run(
                List.of(command.split(" ")),
                new PrintStream(new ByteArrayOutputStream(), true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
        String printed = err.toString(StandardCharsets.UTF_8);
        assertEquals(2, status, printed);
        assertTrue(printed.startsWith("velmora-publish: " + message), printed);
        assertTrue(printed.contains("\n" + usage), printed);
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "keygen --help                                 | usage: velmora-publish keygen --key FILE",
                "public-key -h                                 | usage: velmora-publish public-key --key FILE",
                "subchannel --help                             | usage: velmora-publish subchannel --dir DIR",
                "subchannel --dir /nowhere --name x -h         | usage: velmora-publish subchannel --dir DIR",
                "subchannel --bogus --help                     | usage: velmora-publish subchannel --dir DIR",
                "promote -h                                    | usage: velmora-publish promote --dir DIR",
                "agent --help                                  | usage: velmora-publish agent --dir DIR",
                "check -h                                      | usage: velmora-publish check URL",
                "check https://u.example/brenvo/ --help        | usage: velmora-publish check URL",
                "cache-headers -h                              | usage: velmora-publish cache-headers",
                "help subchannel                               | usage: velmora-publish subchannel --dir DIR",
                "-h                                            | usage: velmora-publish COMMAND",
                "--help                                        | usage: velmora-publish COMMAND",
            })
    void helpIsTheCommandsOwnUsage(String command, String usage) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        int status = Main.run(
                List.of(command.split(" ")),
                new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
        String printed = out.toString(StandardCharsets.UTF_8);
        assertEquals(0, status, err.toString(StandardCharsets.UTF_8));
        assertTrue(printed.startsWith(usage), printed);
        assertTrue(printed.contains("exit status:"), printed);
        assertEquals("", err.toString(StandardCharsets.UTF_8));
        if (!usage.endsWith("COMMAND")) {
            assertEquals(1, printed.lines().filter(l -> l.contains("usage:")).count(), "one command only: " + printed);
        }
    }
}
