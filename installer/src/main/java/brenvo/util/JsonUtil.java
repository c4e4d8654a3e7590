package brenvo.util;

import java.util.Optional;
import java.util.OptionalLong;
import mjson.Json;
import velmora.common.JsonSyntaxException;
import velmora.common.Sequences;
import velmora.common.StrictJson;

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

    /** Deeper than any real document; the shared reader's limit. */
    static final int MAX_DEPTH = StrictJson.MAX_DEPTH;

    /**
     * Parses a document with the shared strict reader into an mjson tree (numbers keep their
     * text); malformed text, a repeated key or a document beyond the reader's limits fails
     * with a {@link JsonParseException} naming the problem and its character.
     */
    public static Json read(String text) {
        try {
            return StrictJson.read(text, MjsonTrees.INSTANCE);
        } catch (JsonSyntaxException e) {
            String place = e.hasPlace() ? " at character " + e.character() : "";
            throw new JsonParseException(e.problem() + place, e);
        }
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
            OptionalLong sequence = Sequences.of(value.toString());
            if (sequence.isPresent()) {
                return sequence;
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
