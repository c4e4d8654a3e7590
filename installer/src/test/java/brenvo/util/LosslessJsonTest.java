package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

class LosslessJsonTest {
    /** Compact documents come back character for character (objects of one key: mjson keeps no key order). */
    @ParameterizedTest
    @ValueSource(
            strings = {
                "[1e400,-1e-400,0,-0,-0.0,1E+2,1.50,12345678901234567890123,9223372036854775808,1e-000000000999999999]",
                "{\"b\":{\"c\":[1,true,false,null,\"x\",[],{}]}}",
                "[{\"lone\":\"\\ud800\"},{\"\\udfff\":\"\\ud800\\ud800\"},{\"tail\":\"a\\udbff\"}]",
                "1e400",
                "\"\\u0000\\t\\n\\\"\\\\\"",
            })
    void compactDocumentsComeBackUnchanged(String text) throws Exception {
        assertEquals(text, LosslessJson.write(LosslessJson.parse(text, "test")));
    }

    @Test
    void spacingGoesButValuesStay() throws Exception {
        Json json = LosslessJson.parse(" {\n \"m\" : [ 1e400 ,\r\n\t 2 , 3e1 ] } \n", "test");
        assertEquals("{\"m\":[1e400,2,3e1]}", LosslessJson.write(json));
        assertEquals(30, json.at("m").at(2).asInteger());
        assertEquals(Double.POSITIVE_INFINITY, json.at("m").at(0).asDouble());
        assertEquals(json.at("m").at(2), LosslessJson.parse("30.0", "test"), "numbers compare by value");
    }

    @Test
    void aCopiedTreeKeepsTheNumbersText() throws Exception {
        Json json = LosslessJson.parse("{\"a\":{\"b\":1e400}}", "test");
        assertEquals(
                "{\"x\":{\"b\":1e400}}",
                LosslessJson.write(Json.object().set("x", json.at("a").dup())));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', quoteCharacter = '\'', textBlock = """
            unclosed object    | '{"a":1'                 | expected ',' or '}' in an object at line 1, column 7
            trailing comma     | '{"a":1,}'               | expected a key in double quotes at line 1, column 8
            second document    | '{} {}'                  | unexpected text after the JSON document at line 1, column 4
            leading zero       | '[01]'                   | expected ',' or ']' in a list at line 1, column 3
            bare minus         | '[-]'                    | a number without digits at line 1, column 2
            bad escape         | '["\\x"]'                | an invalid escape in a string at line 1, column 3
            short unicode      | '["\\u12"]'              | an invalid \\u escape at line 1, column 3
            single quotes      | '{''a'':1}'              | expected a key in double quotes at line 1, column 2
            word               | '[nul]'                  | unexpected text where a value was expected at line 1, column 2
            empty              | ''                       | the document ends where a value was expected at line 1, column 1
            huge exponent      | '[0,1e1234567890]'       | a number with an exponent too large to read at line 1, column 4
            """)
    void malformedTextIsRefusedWithItsPlace(String name, String text, String message) {
        LosslessJson.RefusedException e =
                assertThrows(LosslessJson.RefusedException.class, () -> LosslessJson.parse(text, "doc.json"));
        assertTrue(e.getMessage().startsWith("doc.json: " + message + " (character "), e.getMessage());
    }

    /** Apart from lone surrogates, strings are written exactly as mjson writes them. */
    @Test
    void stringsAreEscapedAsMjsonEscapesThem() {
        for (int c = 0; c < 0x10000; c++) {
            if (Character.isSurrogate((char) c)) {
                continue;
            }
            Json json = Json.make("a" + (char) c);
            assertEquals(json.toString(), LosslessJson.write(json), "character " + Integer.toHexString(c));
        }
        assertEquals("\"\ud83d\ude00\"", LosslessJson.write(Json.make("\ud83d\ude00")), "a pair stays a pair");
    }

    /** Numbers compare by value in one pass over their text, whatever their length or form. */
    @ParameterizedTest(name = "{0} and {1}: {2}")
    @CsvSource({
        "30, 3e1, true",
        "30, 30.0, true",
        "30, 0.3E+2, true",
        "0.03, 3e-2, true",
        "-0, 0.0e7, true",
        "1.50, 1.5, true",
        "30, 3, false",
        "-30, 30, false",
        "1e400, 1e401, false",
        "12345678901234567890123, 1.2345678901234567890123e22, true",
    })
    void numbersCompareByValue(String a, String b, boolean equal) throws Exception {
        Json first = LosslessJson.parse(a, "a");
        Json second = LosslessJson.parse(b, "b");
        assertEquals(equal, first.equals(second));
        assertEquals(equal, second.equals(first));
        if (equal) {
            assertEquals(first.hashCode(), second.hashCode());
        }
    }

    @Test
    void nestingDeeperThanTheLimitIsRefusedWithoutOverflowingTheStack() {
        String deep = "[".repeat(100_000) + "]".repeat(100_000);
        LosslessJson.RefusedException e =
                assertThrows(LosslessJson.RefusedException.class, () -> LosslessJson.parse(deep, "doc.json"));
        assertTrue(e.getMessage().contains("nested deeper than"), e.getMessage());
    }
}
