package velmora.common;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

@Timeout(30)
class StrictJsonTest {
    @Test
    void valuesComeAsTheTextHasThem() {
        Object read = PlainJson.read(" {\"a\" : [1.50, 12345678901234567890123, 1e400, -0, true, false, null],\n"
                + "\"s\":\"\\u00e9\\ud83d\\ude00\\ud800x\\\"\\\\\\/\\b\\f\\n\\r\\t\u0001é😀\"} ");
        Map<?, ?> object = (Map<?, ?>) read;
        assertEquals(
                List.of(
                        new BigDecimal("1.50"),
                        new BigDecimal("12345678901234567890123"),
                        new BigDecimal("1e400"),
                        BigDecimal.ZERO,
                        true,
                        false,
                        PlainJson.NULL),
                object.get("a"));
        assertEquals("é😀\ud800x\"\\/\b\f\n\r\t\u0001é😀", object.get("s"));
    }

    @Test
    void readingStartsAfterAByteOrderMark() {
        byte[] bytes = "\uFEFF{\"a\":1}".getBytes(StandardCharsets.UTF_8);
        assertEquals(Map.of("a", BigDecimal.ONE), StrictJson.read(bytes, 3, PlainJson.TREES));
    }

    /** What installations and the publishing tool both refuse, with the place they name. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', quoteCharacter = '\'', textBlock = """
            plus sign          | '[+1]'                  | unexpected character '+' where a value was expected at line 1, column 2 (character 1)
            leading zero       | '[01]'                  | expected ',' or ']' in a list at line 1, column 3 (character 2)
            bare fraction      | '[.5]'                  | unexpected character '.' where a value was expected at line 1, column 2 (character 1)
            bare point         | '[1.]'                  | a number without digits after its decimal point at line 1, column 2 (character 1)
            bare minus         | '[-]'                   | a number without digits at line 1, column 2 (character 1)
            bare exponent      | '[1e]'                  | a number without digits in its exponent at line 1, column 2 (character 1)
            huge exponent      | '[0,1e1234567890]'      | a number with an exponent too large to read at line 1, column 4 (character 3)
            trailing comma     | '{"a":1,}'              | expected a key in double quotes at line 1, column 8 (character 7)
            key twice          | '{"a":1,"a":2}'         | the key "a" appears twice in one object at line 1, column 8 (character 7)
            key twice, escaped | '{"a":1,"\\u0061":2}'   | the key "a" appears twice in one object at line 1, column 8 (character 7)
            second document    | '{} {}'                 | unexpected text after the JSON document at line 1, column 4 (character 3)
            unclosed string    | '["ab'                  | a string is not closed at line 1, column 2 (character 1)
            bad escape         | '["\\x"]'               | an invalid escape in a string at line 1, column 3 (character 2)
            short unicode      | '["\\u12"]'             | an invalid \\u escape at line 1, column 3 (character 2)
            cut unicode        | '["\\u1'                | an incomplete \\u escape at line 1, column 3 (character 2)
            word               | '[nul]'                 | unexpected text where a value was expected at line 1, column 2 (character 1)
            empty              | ''                      | the document ends where a value was expected at line 1, column 1 (character 0)
            missing colon      | '{"a" 1}'               | expected ':' at line 1, column 6 (character 5)
            later line         | '{\n"é😀":\n x}'        | unexpected character 'x' where a value was expected at line 3, column 2 (character 10)
            wide character     | '["é😀",?]'             | unexpected character '?' where a value was expected at line 1, column 8 (character 7)
            """)
    void malformedTextIsRefusedWithItsPlace(String name, String text, String message) {
        JsonSyntaxException e =
                assertThrows(JsonSyntaxException.class, () -> PlainJson.read(text.replace("\\n", "\n")));
        assertEquals(message, e.getMessage());
    }

    @Test
    void aRepeatedKeySaysWhatToDo() {
        JsonSyntaxException e = assertThrows(JsonSyntaxException.class, () -> PlainJson.read("{\"a\":1,\"a\":1}"));
        assertTrue(e.advice().startsWith("Installing would lose one of its values"), e.advice());
    }

    @Test
    void textThatIsNotUtf8IsRefusedWithItsByte() {
        byte[] bytes = {'[', '"', 'a', (byte) 0xff, '"', ']'};
        JsonSyntaxException e =
                assertThrows(JsonSyntaxException.class, () -> StrictJson.read(bytes, 0, PlainJson.TREES));
        assertEquals("is not UTF-8 text: invalid byte at byte offset 3", e.getMessage());
    }

    /** Limits: depth, a number's length, and the memory the tree would take, each refused before it costs. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            depth at the limit            | depth   | 512      | -
            depth past the limit          | depth   | 513      | JSON nested deeper than 512 levels at line 1, column 513 (character 512)
            number at the limit           | digits  | 1000     | -
            number past the limit         | digits  | 1001     | a number longer than 1000 characters at line 1, column 2 (character 1)
            ten million digits            | digits  | 10000000 | a number longer than 1000 characters at line 1, column 2 (character 1)
            many small values             | values  | 2000000  | a document that would take more than 128 MiB of memory to hold
            a string too large to hold    | string  | 70000000 | a document that would take more than 128 MiB of memory to hold
            """)
    void limitsAreRefusedBeforeTheyCost(String name, String kind, int size, String message) {
        String text = switch (kind) {
            case "depth" -> "[".repeat(size) + "]".repeat(size);
            case "digits" -> "[" + "7".repeat(size) + "]";
            case "values" -> "[" + "0,".repeat(size) + "0]";
            default -> "[\"" + "a".repeat(size) + "\u0100\"]";
        };
        if (message.equals("-")) {
            PlainJson.read(text);
            return;
        }
        JsonSyntaxException e = assertThrows(JsonSyntaxException.class, () -> StrictJson.read(text, NOTHING));
        assertTrue(e.getMessage().startsWith(message), e.getMessage());
    }

    /** Builds nothing: a refusal must not depend on what the caller builds. */
    private static final JsonTrees<Object> NOTHING = new JsonTrees<>() {
        @Override
        public Object object() {
            return null;
        }

        @Override
        public Object array() {
            return null;
        }

        @Override
        public Object string(String value) {
            return null;
        }

        @Override
        public Object number(String text) {
            return null;
        }

        @Override
        public Object bool(boolean value) {
            return null;
        }

        @Override
        public Object nil() {
            return null;
        }

        @Override
        public boolean has(Object object, String key) {
            return false;
        }

        @Override
        public void put(Object object, String key, Object value) {}

        @Override
        public void add(Object array, Object value) {}
    };
}
