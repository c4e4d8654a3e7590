package velmora.common;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.OptionalLong;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class SequencesTest {
    /** The number's text as written in a document, and the sequence it stands for ("-" for none). */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            0                       | 0
            -0                      | 0
            7                       | 7
            3.0                     | 3
            0.3e1                   | 3
            30e-1                   | 3
            1E+2                    | 100
            9007199254740993        | 9007199254740993
            9223372036854775807     | 9223372036854775807
            9223372036854775808     | -
            1.5                     | -
            -1                      | -
            1e-400                  | -
            1e400                   | -
            0e999999999             | 0
            1e999999999             | -
            1e-999999999            | -
            """)
    void oneRuleForEveryReader(String number, String expected) {
        assertEquals(
                expected.equals("-") ? OptionalLong.empty() : OptionalLong.of(Long.parseLong(expected)),
                Sequences.of(number));
    }

    /** A double could not tell these apart; installations and the tool must. */
    @Test
    @Timeout(5)
    void largeSequencesAreExact() {
        assertEquals(OptionalLong.of(9007199254740993L), Sequences.of("9007199254740993"));
        assertEquals(OptionalLong.empty(), Sequences.of("9007199254740993.5"));
    }
}
