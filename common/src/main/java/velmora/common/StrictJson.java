package velmora.common;

import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CoderResult;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;

/**
 * The one reader of JSON text (RFC 8259) for every document the programs read: the player's
 * launcher files, the loader's launch profile, the update service's documents. It builds the
 * caller's tree directly through {@link JsonTrees}, and it refuses, with line and column,
 * what a tree could not carry back as it was: a key twice in one object, text after the
 * document, numbers outside JSON's grammar ({@code +1}, {@code 01}, {@code .5}).
 *
 * <p>Its limits keep a hostile or broken document from costing more than it is worth: nesting
 * deeper than {@link #MAX_DEPTH} (the reader recurses per level), a number longer than
 * {@link #MAX_NUMBER_CHARS} characters or with an exponent of more than nine digits (work on
 * such a number grows faster than its length), and a tree that would need more than
 * {@link #MAX_TREE_BYTES} of memory (checked before each value is made, so a refusal needs
 * little memory of its own). Every step is linear in the text's length.
 *
 * <p>A raw control character inside a string is read as it is (strict JSON wants it escaped,
 * but writers give it back escaped, so nothing is lost); an escaped lone surrogate becomes
 * that one UTF-16 unit.
 */
public final class StrictJson<V> {
    /** Deeper than any real document. */
    public static final int MAX_DEPTH = 512;
    /** Longer than any number a real document holds. */
    public static final int MAX_NUMBER_CHARS = 1000;
    /** What a tree may take in memory, by the estimate below; twice a document of the 64 MiB launchers' limit. */
    public static final long MAX_TREE_BYTES = 128L * 1024 * 1024;

    // Rough heap costs of a tree's parts, so the estimate stays near what the JVM really holds.
    private static final int VALUE_COST = 32;
    private static final int STRING_COST = 40;
    private static final int OBJECT_COST = 96;
    private static final int MEMBER_COST = 48;
    private static final int ARRAY_COST = 56;
    private static final int ELEMENT_COST = 8;

    private final byte[] text;
    private final int start;
    private final JsonTrees<V> trees;
    private int pos;
    private int depth;
    private long treeBytes;

    private StrictJson(byte[] text, int start, JsonTrees<V> trees) {
        this.text = text;
        this.start = start;
        this.pos = start;
        this.trees = trees;
    }

    /** Reads {@code text}, which must hold one JSON value and nothing else but white space. */
    public static <V> V read(String text, JsonTrees<V> trees) {
        // A string's UTF-8 encoding is always well formed, so it needs no check.
        return parse(text.getBytes(StandardCharsets.UTF_8), 0, trees);
    }

    /**
     * Reads the UTF-8 bytes of {@code utf8} from {@code start} (after a byte-order mark, for
     * one); bytes that are not UTF-8 are refused before anything is built.
     */
    public static <V> V read(byte[] utf8, int start, JsonTrees<V> trees) {
        checkUtf8(utf8, start);
        return parse(utf8, start, trees);
    }

    private static <V> V parse(byte[] utf8, int start, JsonTrees<V> trees) {
        StrictJson<V> reader = new StrictJson<>(utf8, start, trees);
        reader.skipSpace();
        V value = reader.value();
        reader.skipSpace();
        if (reader.pos < utf8.length) {
            throw reader.refused("unexpected text after the JSON document", reader.pos);
        }
        return value;
    }

    /** Checks the whole text in pieces, so a large document needs no second copy to be checked. */
    private static void checkUtf8(byte[] bytes, int start) {
        CharsetDecoder decoder = StandardCharsets.UTF_8
                .newDecoder()
                .onMalformedInput(CodingErrorAction.REPORT)
                .onUnmappableCharacter(CodingErrorAction.REPORT);
        ByteBuffer in = ByteBuffer.wrap(bytes, start, bytes.length - start);
        CharBuffer out = CharBuffer.allocate(8192);
        while (true) {
            CoderResult result = decoder.decode(in, out, true);
            if (result.isError()) {
                throw new JsonSyntaxException(in.position());
            }
            out.clear();
            if (result.isUnderflow()) {
                break;
            }
        }
        while (decoder.flush(out).isOverflow()) {
            out.clear();
        }
    }

    private V value() {
        if (pos >= text.length) {
            throw refused("the document ends where a value was expected", pos);
        }
        int c = text[pos];
        switch (c) {
            case '{':
                return object();
            case '[':
                return array();
            case '"':
                charge(VALUE_COST);
                return trees.string(string());
            case 't':
                return literal("true", trees.bool(true));
            case 'f':
                return literal("false", trees.bool(false));
            case 'n':
                return literal("null", trees.nil());
            default:
                if (c == '-' || isDigit(c)) {
                    return number();
                }
                throw refused("unexpected character '" + characterAt(pos) + "' where a value was expected", pos);
        }
    }

    private void enter() {
        if (++depth > MAX_DEPTH) {
            throw refused("JSON nested deeper than " + MAX_DEPTH + " levels", pos);
        }
    }

    private V object() {
        enter();
        charge(OBJECT_COST);
        V object = trees.object();
        pos++;
        skipSpace();
        if (peek() == '}') {
            pos++;
            depth--;
            return object;
        }
        while (true) {
            skipSpace();
            if (peek() != '"') {
                throw refused("expected a key in double quotes", pos);
            }
            int keyStart = pos;
            charge(MEMBER_COST);
            String key = string();
            if (trees.has(object, key)) {
                throw refused(
                        "the key \"" + key + "\" appears twice in one object",
                        keyStart,
                        "Installing would lose one of its values: remove one of them, then install again.");
            }
            skipSpace();
            expect(':');
            skipSpace();
            trees.put(object, key, value());
            skipSpace();
            int c = peek();
            pos++;
            if (c == '}') {
                depth--;
                return object;
            }
            if (c != ',') {
                throw refused("expected ',' or '}' in an object", pos - 1);
            }
        }
    }

    private V array() {
        enter();
        charge(ARRAY_COST);
        V array = trees.array();
        pos++;
        skipSpace();
        if (peek() == ']') {
            pos++;
            depth--;
            return array;
        }
        while (true) {
            skipSpace();
            charge(ELEMENT_COST);
            trees.add(array, value());
            skipSpace();
            int c = peek();
            pos++;
            if (c == ']') {
                depth--;
                return array;
            }
            if (c != ',') {
                throw refused("expected ',' or ']' in a list", pos - 1);
            }
        }
    }

    /**
     * Reads a string in two passes: the first finds its end, checks its escapes and counts its
     * UTF-16 units, so the memory it needs is known (and charged) before the second makes it.
     */
    private String string() {
        int quote = pos;
        int i = pos + 1;
        long units = 0;
        boolean plain = true; // ASCII without escapes: copied as it is
        boolean latin1 = true; // every unit below 256: one byte a character in a Java string
        while (true) {
            if (i >= text.length) {
                throw refused("a string is not closed", quote);
            }
            int b = text[i] & 0xff;
            if (b == '"') {
                break;
            }
            if (b == '\\') {
                plain = false;
                int escape = i + 1 < text.length ? text[i + 1] : 0;
                if (escape == 'u') {
                    int code = hexEscape(i);
                    latin1 &= code < 256;
                    i += 6;
                } else if ("\"\\/bfnrt".indexOf(escape) >= 0 && escape != 0) {
                    i += 2;
                } else {
                    throw refused("an invalid escape in a string", i);
                }
                units++;
            } else if (b < 0x80) {
                i++;
                units++;
            } else {
                plain = false;
                int length = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
                latin1 &= b <= 0xc3;
                units += length == 4 ? 2 : 1;
                i += length;
            }
        }
        int end = i;
        pos = end + 1;
        long size = latin1 ? units : 2 * units;
        // Making a string that is not plain ASCII passes through a char array of its length.
        charge(STRING_COST + size, plain ? 0 : 2 * units + units);
        if (plain) {
            return new String(text, quote + 1, end - quote - 1, StandardCharsets.ISO_8859_1);
        }
        char[] chars = new char[(int) units];
        int at = 0;
        for (int j = quote + 1; j < end; ) {
            int b = text[j] & 0xff;
            if (b == '\\') {
                int escape = text[j + 1];
                chars[at++] = switch (escape) {
                    case 'u' -> (char) hexEscape(j);
                    case 'b' -> '\b';
                    case 'f' -> '\f';
                    case 'n' -> '\n';
                    case 'r' -> '\r';
                    case 't' -> '\t';
                    default -> (char) escape;
                };
                j += escape == 'u' ? 6 : 2;
            } else if (b < 0x80) {
                chars[at++] = (char) b;
                j++;
            } else if (b < 0xe0) {
                chars[at++] = (char) (((b & 0x1f) << 6) | (text[j + 1] & 0x3f));
                j += 2;
            } else if (b < 0xf0) {
                chars[at++] = (char) (((b & 0x0f) << 12) | ((text[j + 1] & 0x3f) << 6) | (text[j + 2] & 0x3f));
                j += 3;
            } else {
                int code = ((b & 0x07) << 18)
                        | ((text[j + 1] & 0x3f) << 12)
                        | ((text[j + 2] & 0x3f) << 6)
                        | (text[j + 3] & 0x3f);
                chars[at++] = Character.highSurrogate(code);
                chars[at++] = Character.lowSurrogate(code);
                j += 4;
            }
        }
        return new String(chars);
    }

    /** The code of the {@code \}{@code uXXXX} escape whose backslash is at {@code backslash}. */
    private int hexEscape(int backslash) {
        if (backslash + 6 > text.length) {
            throw refused("an incomplete \\u escape", backslash);
        }
        int code = 0;
        for (int k = backslash + 2; k < backslash + 6; k++) {
            int digit = Character.digit(text[k], 16);
            if (text[k] < 0 || digit < 0) {
                throw refused("an invalid \\u escape", backslash);
            }
            code = code * 16 + digit;
        }
        return code;
    }

    private V number() {
        int begin = pos;
        if (peek() == '-') {
            pos++;
        }
        if (peek() == '0') {
            pos++;
        } else if (isDigit(peek())) {
            digits();
        } else {
            throw refused("a number without digits", begin);
        }
        if (peek() == '.') {
            pos++;
            if (!isDigit(peek())) {
                throw refused("a number without digits after its decimal point", begin);
            }
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            pos++;
            if (peek() == '+' || peek() == '-') {
                pos++;
            }
            if (!isDigit(peek())) {
                throw refused("a number without digits in its exponent", begin);
            }
            while (peek() == '0') {
                pos++;
            }
            int exponentStart = pos;
            digits();
            // Beyond what a decimal value can hold; no real document has such a number.
            if (pos - exponentStart > 9) {
                throw refused("a number with an exponent too large to read", begin);
            }
        }
        int length = pos - begin;
        if (length > MAX_NUMBER_CHARS) {
            throw refused("a number longer than " + MAX_NUMBER_CHARS + " characters", begin);
        }
        charge(VALUE_COST + STRING_COST + length);
        return trees.number(new String(text, begin, length, StandardCharsets.ISO_8859_1));
    }

    private void digits() {
        while (isDigit(peek())) {
            pos++;
        }
    }

    private static boolean isDigit(int c) {
        return c >= '0' && c <= '9';
    }

    private V literal(String word, V value) {
        for (int k = 0; k < word.length(); k++) {
            if (pos + k >= text.length || text[pos + k] != word.charAt(k)) {
                throw refused("unexpected text where a value was expected", pos);
            }
        }
        pos += word.length();
        charge(VALUE_COST);
        return value;
    }

    private void charge(long bytes) {
        charge(bytes, 0);
    }

    /** Adds {@code kept} to the tree's estimate; {@code passing} is needed only while the value is made. */
    private void charge(long kept, long passing) {
        treeBytes += kept;
        if (treeBytes + passing > MAX_TREE_BYTES) {
            throw refused(
                    "a document that would take more than " + (MAX_TREE_BYTES >> 20) + " MiB of memory to hold", pos);
        }
    }

    private void expect(char c) {
        if (peek() != c) {
            throw refused("expected '" + c + "'", pos);
        }
        pos++;
    }

    private int peek() {
        return pos < text.length ? text[pos] : 0;
    }

    private void skipSpace() {
        while (pos < text.length) {
            byte c = text[pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            pos++;
        }
    }

    /** The character that starts at byte {@code at}, for a message. */
    private String characterAt(int at) {
        int b = text[at] & 0xff;
        int length = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
        return new String(text, at, Math.min(length, text.length - at), StandardCharsets.UTF_8);
    }

    private JsonSyntaxException refused(String what, int at) {
        return refused(what, at, null);
    }

    /** Line and column counted in UTF-16 units, as an editor shows them; worked out only on refusal. */
    private JsonSyntaxException refused(String what, int at, String advice) {
        int line = 1;
        int column = 1;
        long character = 0;
        for (int i = start; i < at && i < text.length; i++) {
            int b = text[i] & 0xff;
            if ((b & 0xc0) == 0x80) {
                continue; // a continuation byte belongs to the character before it
            }
            int units = b >= 0xf0 ? 2 : 1;
            character += units;
            if (b == '\n') {
                line++;
                column = 1;
            } else {
                column += units;
            }
        }
        return new JsonSyntaxException(what, advice, line, column, character);
    }
}
