package brenvo.util;

import java.util.List;
import java.util.Map;
import mjson.Json;

/**
 * Writes an mjson tree as compact UTF-8 JSON, the way mjson itself writes it (the same escapes,
 * the same member order), with one difference: a lone surrogate is written as an escape, where
 * mjson writes it raw and UTF-8 turns it into {@code ?}. The length can be had without the bytes,
 * so an over-large result is refused before any memory is taken for it.
 */
final class JsonWriter {
    private final byte[] out;
    private long length;

    private JsonWriter(byte[] out) {
        this.out = out;
    }

    /** How many bytes {@link #toUtf8} would give. */
    static long length(Json json) {
        JsonWriter counter = new JsonWriter(null);
        counter.value(json);
        return counter.length;
    }

    /** The tree's text as UTF-8 after {@code prefix}; {@code length} is what {@link #length} answered. */
    static byte[] toUtf8(Json json, byte[] prefix, long length) {
        byte[] bytes = new byte[Math.toIntExact(prefix.length + length)];
        System.arraycopy(prefix, 0, bytes, 0, prefix.length);
        JsonWriter writer = new JsonWriter(bytes);
        writer.length = prefix.length;
        writer.value(json);
        return bytes;
    }

    private void value(Json json) {
        if (json.isObject()) {
            put('{');
            boolean first = true;
            for (Map.Entry<String, Json> member : json.asJsonMap().entrySet()) {
                if (!first) {
                    put(',');
                }
                first = false;
                string(member.getKey());
                put(':');
                value(member.getValue());
            }
            put('}');
        } else if (json.isArray()) {
            put('[');
            List<Json> elements = json.asJsonList();
            for (int i = 0; i < elements.size(); i++) {
                if (i > 0) {
                    put(',');
                }
                value(elements.get(i));
            }
            put(']');
        } else if (json.isString()) {
            string(json.asString());
        } else {
            ascii(json.toString());
        }
    }

    private void string(String text) {
        put('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"' -> ascii("\\\"");
                case '\\' -> ascii("\\\\");
                case '\b' -> ascii("\\b");
                case '\t' -> ascii("\\t");
                case '\n' -> ascii("\\n");
                case '\f' -> ascii("\\f");
                case '\r' -> ascii("\\r");
                default -> {
                    if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == '\u2028' || c == '\u2029') {
                        escape(c);
                    } else if (c < 0x80) {
                        put(c);
                    } else if (c < 0x800) {
                        put(0xc0 | (c >> 6));
                        put(0x80 | (c & 0x3f));
                    } else if (Character.isHighSurrogate(c)
                            && i + 1 < text.length()
                            && Character.isLowSurrogate(text.charAt(i + 1))) {
                        int code = Character.toCodePoint(c, text.charAt(++i));
                        put(0xf0 | (code >> 18));
                        put(0x80 | ((code >> 12) & 0x3f));
                        put(0x80 | ((code >> 6) & 0x3f));
                        put(0x80 | (code & 0x3f));
                    } else if (Character.isSurrogate(c)) {
                        escape(c);
                    } else {
                        put(0xe0 | (c >> 12));
                        put(0x80 | ((c >> 6) & 0x3f));
                        put(0x80 | (c & 0x3f));
                    }
                }
            }
        }
        put('"');
    }

    private void escape(char c) {
        ascii("\\u");
        String hex = Integer.toHexString(c);
        for (int pad = hex.length(); pad < 4; pad++) {
            put('0');
        }
        ascii(hex);
    }

    private void ascii(String text) {
        for (int i = 0; i < text.length(); i++) {
            put(text.charAt(i));
        }
    }

    private void put(int b) {
        if (out != null) {
            out[(int) length] = (byte) b;
        }
        length++;
    }
}
