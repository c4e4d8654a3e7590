package brenvo.util;

import java.util.Optional;
import java.util.OptionalLong;
import mjson.Json;

/** Strict and lenient readers of fields of a JSON object. */
public final class JsonUtil {
    private JsonUtil() {}

    /** A document lacks a required field or has a field of the wrong type. */
    public static class JsonParseException extends RuntimeException {
        public JsonParseException(String message) {
            super(message);
        }

        public JsonParseException(String message, Throwable cause) {
            super(message, cause);
        }
    }

    /** Deeper than any real document; mjson's reader recurses per level and overflows its stack near 2000. */
    static final int MAX_DEPTH = 512;

    /**
     * Parses a document with mjson after checking its nesting depth, so a hostile document
     * gives a clear failure instead of a {@link StackOverflowError}.
     */
    public static Json read(String text) {
        checkDepth(text);
        return Json.read(text);
    }

    /**
     * Like {@link #read}, and a document that starts with an object or an array must end with it:
     * mjson stops at the end of the first value and drops whatever follows, which for a file we
     * rewrite would silently lose that part.
     */
    public static Json readWhole(String text) {
        int end = checkDepth(text);
        Json json = Json.read(text);
        if (!json.isObject() && !json.isArray()) {
            return json;
        }
        for (int i = end; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                throw new JsonParseException("Unexpected text after the JSON document at character " + i);
            }
        }
        return json;
    }

    /** Where the outermost object or array ends (the index after it), or -1 when it does not. */
    private static int checkDepth(String text) {
        int depth = 0;
        boolean inString = false;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (inString) {
                if (c == '\\') {
                    i++;
                } else if (c == '"') {
                    inString = false;
                }
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{') {
                if (++depth > MAX_DEPTH) {
                    throw new JsonParseException("JSON nested deeper than " + MAX_DEPTH + " levels at character " + i);
                }
            } else if (c == ']' || c == '}') {
                if (--depth == 0) {
                    return i + 1;
                }
            }
        }
        return -1;
    }

    /**
     * The value at {@code key} of {@code object}, or {@code empty} added there when the key is
     * missing; fails when the value is not of {@code empty}'s kind (object or array).
     */
    public static Json childOrAdd(Json object, String key, Json empty, String description) {
        Json child = object.at(key);
        if (child == null) {
            object.set(key, empty);
            return empty;
        }
        if (empty.isObject() ? !child.isObject() : !child.isArray()) {
            throw new IllegalArgumentException(description + ": " + child);
        }
        return child;
    }

    /** The string at {@code key}; fails when it is missing or not a string (null included). */
    public static String getStringOrFail(Json json, String key) {
        requireObject(json, key);
        if (!json.has(key)) {
            throw new JsonParseException("No such key " + key);
        }
        Json value = json.at(key);
        if (!value.isString()) {
            throw new JsonParseException(key + " is not a string: " + value);
        }
        return value.asString();
    }

    /** The string at {@code key}, or empty when it is missing or not a string. */
    public static Optional<String> getOptionalString(Json json, String key) {
        requireObject(json, key);
        Json value = json.at(key);
        return value != null && value.isString() ? Optional.of(value.asString()) : Optional.empty();
    }

    /** The string at {@code key}, or "" when it is missing or not a string. */
    public static String getStringOrEmpty(Json json, String key) {
        return getOptionalString(json, key).orElse("");
    }

    /**
     * The whole number of at least 0 at {@code key}, or empty when the key is missing. A
     * present value of any other kind fails: a sequence that cannot be read is not ignored.
     */
    public static OptionalLong getOptionalSequence(Json json, String key) {
        requireObject(json, key);
        Json value = json.at(key);
        if (value == null) {
            return OptionalLong.empty();
        }
        if (value.isNumber()) {
            Object number = value.getValue();
            java.math.BigDecimal exact = number instanceof java.math.BigDecimal d
                    ? d
                    : number instanceof Double || number instanceof Float
                            ? java.math.BigDecimal.valueOf(((Number) number).doubleValue())
                            : new java.math.BigDecimal(number.toString());
            try {
                long whole = exact.longValueExact();
                if (whole >= 0) {
                    return OptionalLong.of(whole);
                }
            } catch (ArithmeticException e) {
                // not whole, or too large: refused below
            }
        }
        throw new JsonParseException(key + " is not a whole number of at least 0: " + value);
    }

    /** The boolean at {@code key}, or false when it is missing or not a boolean. */
    public static boolean getBooleanOrFalse(Json json, String key) {
        requireObject(json, key);
        Json value = json.at(key);
        return value != null && value.isBoolean() && value.asBoolean();
    }

    // mjson answers a member lookup on an array or a primitive with a message-less
    // UnsupportedOperationException; a document of the wrong shape deserves a message.
    private static void requireObject(Json json, String key) {
        if (json == null || !json.isObject()) {
            throw new JsonParseException("Expected an object holding " + key + ", got: " + json);
        }
    }
}
