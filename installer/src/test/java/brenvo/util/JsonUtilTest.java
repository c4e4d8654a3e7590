package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.util.Optional;
import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class JsonUtilTest {
    static final Json DOC = Json.read("""
            {"a": 1, "s": "text", "n": null, "t": true, "f": false, "volatile": "true", "o": {"x": [1, "y"]}}""");

    @ParameterizedTest
    @CsvSource(
            delimiter = '|',
            value = {
                "a | a is not a string: 1",
                "b | No such key b",
                "n | n is not a string: null",
                "t | t is not a string: true",
                "o | o is not a string: {\"x\":[1,\"y\"]}",
            })
    void strictReaderNamesTheProblem(String key, String message) {
        var e = assertThrows(JsonUtil.JsonParseException.class, () -> JsonUtil.getStringOrFail(DOC, key));
        assertEquals(message, e.getMessage());
    }

    /** Lenient readers: (key, optional string, string or empty, boolean or false); "-" stands for none. */
    @ParameterizedTest
    @CsvSource(
            delimiter = '|',
            value = {
                "s        | text | text | false",
                "a        | -    | ''   | false",
                "missing  | -    | ''   | false",
                "n        | -    | ''   | false",
                "t        | -    | ''   | true",
                "f        | -    | ''   | false",
                "volatile | true | true | false",
            })
    void lenientReaders(String key, String optional, String orEmpty, boolean bool) {
        assertEquals(
                "-".equals(optional) ? Optional.empty() : Optional.of(optional), JsonUtil.getOptionalString(DOC, key));
        assertEquals(orEmpty, JsonUtil.getStringOrEmpty(DOC, key));
        assertEquals(bool, JsonUtil.getBooleanOrFalse(DOC, key));
        if (!"-".equals(optional)) {
            assertEquals(optional, JsonUtil.getStringOrFail(DOC, key));
        }
    }

    @ParameterizedTest
    @CsvSource(
            delimiter = '|',
            value = {
                "[1,2]  | Expected an object holding k, got: [1,2]",
                "\"s\"    | Expected an object holding k, got: \"s\"",
                "null   | Expected an object holding k, got: null",
            })
    void everyReaderNamesADocumentThatIsNoObject(String document, String message) {
        Json json = Json.read(document);
        for (var reader : java.util.List.<Runnable>of(
                () -> JsonUtil.getStringOrFail(json, "k"), () -> JsonUtil.getOptionalString(json, "k"),
                () -> JsonUtil.getStringOrEmpty(json, "k"), () -> JsonUtil.getBooleanOrFalse(json, "k"))) {
            assertEquals(
                    message,
                    assertThrows(JsonUtil.JsonParseException.class, reader::run).getMessage());
        }
    }

    /**
     * Nesting up to the limit reads on a virtual thread, as the engine's jobs run; one level more fails
     * clearly; brackets inside strings, escaped quotes included, are text and do not count.
     */
    @Test
    @Timeout(30)
    void nestingIsLimitedBeforeTheReaderRecursesIntoIt() throws Exception {
        int limit = JsonUtil.MAX_DEPTH;
        String deepest = "{\"a\":".repeat(limit - 1) + "[1]" + "}".repeat(limit - 1);
        var read = new java.util.concurrent.atomic.AtomicReference<Json>();
        Thread reader = Thread.ofVirtual().start(() -> read.set(JsonUtil.read(deepest)));
        reader.join();
        assertEquals(Json.read(deepest).toString(), read.get().toString());

        var e = assertThrows(
                JsonUtil.JsonParseException.class, () -> JsonUtil.read("[".repeat(limit + 1) + "]".repeat(limit + 1)));
        assertEquals("JSON nested deeper than " + limit + " levels at character " + limit, e.getMessage());

        String text = "\\\"" + "[{".repeat(limit);
        assertEquals(text, JsonUtil.read(Json.make(text).toString()).asString());
    }
}
