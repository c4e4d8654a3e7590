package velmora.common;

import java.math.BigDecimal;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * JSON values as plain Java ones, for a program without a JSON library (the publishing tool):
 * maps in document order, lists, strings, numbers as exact {@link BigDecimal}s, Booleans and
 * {@link #NULL}.
 */
public final class PlainJson {
    /** Stands for JSON null, so a present null differs from a missing key. */
    public static final Object NULL = new Object() {
        @Override
        public String toString() {
            return "null";
        }
    };

    private PlainJson() {}

    /** Reads {@code text} with {@link StrictJson} into plain values. */
    public static Object read(String text) {
        return StrictJson.read(text, TREES);
    }

    public static final JsonTrees<Object> TREES = new JsonTrees<>() {
        @Override
        public Object object() {
            return new LinkedHashMap<String, Object>();
        }

        @Override
        public Object array() {
            return new ArrayList<Object>();
        }

        @Override
        public Object string(String value) {
            return value;
        }

        @Override
        public Object number(String text) {
            return new BigDecimal(text);
        }

        @Override
        public Object bool(boolean value) {
            return value;
        }

        @Override
        public Object nil() {
            return NULL;
        }

        @Override
        public boolean has(Object object, String key) {
            return members(object).containsKey(key);
        }

        @Override
        public void put(Object object, String key, Object value) {
            members(object).put(key, value);
        }

        @Override
        @SuppressWarnings("unchecked")
        public void add(Object array, Object value) {
            ((List<Object>) array).add(value);
        }

        @SuppressWarnings("unchecked")
        private Map<String, Object> members(Object object) {
            return (Map<String, Object>) object;
        }
    };
}
