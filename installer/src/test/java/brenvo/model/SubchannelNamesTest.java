package brenvo.model;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class SubchannelNamesTest {
    /** A plain name is shown as it is; anything else quoted and escaped, so it cannot forge a log line. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', quoteCharacter = '\'', textBlock = """
        s2                  | s2
        summer-2025_b.1     | summer-2025_b.1
        'two words'         | "two words"
        ..                  | ".."
        a/b                 | "a/b"
        'x\\n[main] INFO'   | "x\\\\n[main] INFO"
        """)
    void shown(String name, String expected) {
        assertEquals(expected, SubchannelNames.shown(name));
    }

    @ParameterizedTest(name = "control character {0}")
    @CsvSource({"10, \"a\\nb\"", "0, \"a\\u0000b\"", "27, \"a\\u001bb\""})
    void controlCharactersAreEscaped(int control, String expected) {
        assertEquals(expected, SubchannelNames.shown("a" + (char) control + "b"));
    }
}
