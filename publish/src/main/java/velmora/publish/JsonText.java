package velmora.publish;

import velmora.common.PlainJson;

/**
 * The update service's documents as plain values (writing quotes strings with
 * {@code velmora.common.JsonStrings}), read by the same strict reader as installations use:
 * maps, lists, strings, numbers as exact {@code BigDecimal}s, Booleans and {@link #NULL}.
 */
public final class JsonText {
    /** Stands for JSON null, so a present null differs from a missing key. */
    public static final Object NULL = PlainJson.NULL;

    private JsonText() {}

    /**
     * Reads one JSON value that makes up the whole text; what installations would refuse fails
     * with an {@link IllegalArgumentException} naming the problem and its place.
     */
    public static Object parse(String text) {
        return PlainJson.read(text);
    }
}
