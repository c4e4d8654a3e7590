package brenvo.util;

import java.io.IOException;
import java.math.BigDecimal;
import java.math.BigInteger;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CoderResult;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import mjson.Json;

/**
 * Reads and writes JSON documents that belong to someone else (a launcher's profiles, the
 * loader's launch profile) so that every value comes back as it was.
 *
 * <p>mjson alone loses data: a number outside a double's range becomes {@code Infinity} (not
 * JSON), {@code 1e5} comes back as {@code 100000.0}, a 19-digit integer beyond a long fails,
 * a repeated key keeps only its last value, and an escaped lone surrogate is written raw and
 * becomes {@code ?} in UTF-8. So a document is first checked by a strict reader of our own,
 * which refuses repeated keys with their position and notes the text of every number. mjson
 * then builds its tree from the text with each number blanked to {@code 0}, while a factory
 * hands it, in document order, numbers that keep their original text. On the way out, lone
 * surrogates are written as escapes.
 */
public final class LosslessJson {
    /** Larger launcher files than this are refused rather than read into memory. */
    public static final long MAX_FILE_BYTES = 64L * 1024 * 1024;

    private static final String LEFT_AS_IT_IS = "; the file was left as it is";
    private static final byte[] BYTE_ORDER_MARK = {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF};

    private LosslessJson() {}

    /** A document as read from a file: its tree, the bytes it had, and whether it began with a byte-order mark. */
    public record Document(Json root, byte[] original, boolean byteOrderMark) {
        /** The document's current tree as compact UTF-8 text, with the byte-order mark it came with. */
        public byte[] toBytes() {
            byte[] text = write(root).getBytes(StandardCharsets.UTF_8);
            if (!byteOrderMark) {
                return text;
            }
            byte[] bytes = new byte[BYTE_ORDER_MARK.length + text.length];
            System.arraycopy(BYTE_ORDER_MARK, 0, bytes, 0, BYTE_ORDER_MARK.length);
            System.arraycopy(text, 0, bytes, BYTE_ORDER_MARK.length, text.length);
            return bytes;
        }
    }

    /** A document we must not change: the message names the file and says where and why. */
    public static final class RefusedException extends IOException {
        private final String reason;
        private final String advice;

        public RefusedException(String reason) {
            this(reason, null);
        }

        /** {@code advice}, when there is one, says what the user can do and closes the message. */
        public RefusedException(String reason, String advice) {
            super(advice == null ? reason : reason + ". " + advice);
            this.reason = reason;
            this.advice = advice;
        }

        RefusedException withReasonAppended(String text) {
            return new RefusedException(reason + text, advice);
        }
    }

    /**
     * Reads the JSON file {@code file} (following a symbolic link); anything that could not be
     * written back as it was is refused with a {@link RefusedException}.
     */
    public static Document readFile(Path file) throws IOException {
        if (!Files.isRegularFile(file)) {
            throw new RefusedException(file + " is not a regular file" + LEFT_AS_IT_IS);
        }
        long size = Files.size(file);
        if (size > MAX_FILE_BYTES) {
            throw new RefusedException(file + " is " + size + " bytes, more than the " + (MAX_FILE_BYTES >> 20)
                    + " MiB a launcher file can sensibly hold" + LEFT_AS_IT_IS);
        }
        byte[] bytes = Files.readAllBytes(file);
        boolean bom = bytes.length >= 3
                && bytes[0] == BYTE_ORDER_MARK[0]
                && bytes[1] == BYTE_ORDER_MARK[1]
                && bytes[2] == BYTE_ORDER_MARK[2];
        try {
            String text = decodeUtf8(file.toString(), bytes, bom ? 3 : 0);
            return new Document(parse(text, file.toString()), bytes, bom);
        } catch (RefusedException e) {
            throw e.withReasonAppended(LEFT_AS_IT_IS);
        }
    }

    /**
     * Parses {@code text}; {@code source} names it in a refusal. Numbers keep their text, a
     * repeated key or malformed text is refused with its line and column.
     */
    public static Json parse(String text, String source) throws RefusedException {
        Scanner scanner = new Scanner(text, source);
        scanner.document();
        char[] blanked = text.toCharArray();
        Deque<String> numbers = new ArrayDeque<>();
        for (int[] span : scanner.numbers) {
            numbers.add(text.substring(span[0], span[1]));
            blanked[span[0]] = '0';
            for (int i = span[0] + 1; i < span[1]; i++) {
                blanked[i] = ' ';
            }
        }
        Json.attachFactory(new CarryingFactory(numbers));
        try {
            return Json.read(new String(blanked));
        } finally {
            Json.detachFactory();
        }
    }

    /** Compact JSON text of {@code json}; a lone surrogate in a string is written as an escape. */
    public static String write(Json json) {
        String text = json.toString();
        StringBuilder out = null;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            boolean lone = Character.isHighSurrogate(c)
                    ? i + 1 >= text.length() || !Character.isLowSurrogate(text.charAt(i + 1))
                    : Character.isLowSurrogate(c) && (i == 0 || !Character.isHighSurrogate(text.charAt(i - 1)));
            if (Character.isHighSurrogate(c) && !lone) {
                if (out != null) {
                    out.append(c).append(text.charAt(i + 1));
                }
                i++;
                continue;
            }
            if (lone && out == null) {
                out = new StringBuilder(text.length() + 16).append(text, 0, i);
            }
            if (out != null) {
                if (lone) {
                    out.append(String.format("\\u%04x", (int) c));
                } else {
                    out.append(c);
                }
            }
        }
        return out == null ? text : out.toString();
    }

    private static String decodeUtf8(String source, byte[] bytes, int start) throws RefusedException {
        CharsetDecoder decoder = StandardCharsets.UTF_8
                .newDecoder()
                .onMalformedInput(CodingErrorAction.REPORT)
                .onUnmappableCharacter(CodingErrorAction.REPORT);
        ByteBuffer in = ByteBuffer.wrap(bytes, start, bytes.length - start);
        CharBuffer out = CharBuffer.allocate(bytes.length);
        CoderResult result = decoder.decode(in, out, true);
        if (!result.isError()) {
            result = decoder.flush(out);
        }
        if (result.isError()) {
            throw new RefusedException(source + " is not UTF-8 text: invalid byte at byte offset " + in.position());
        }
        return out.flip().toString();
    }

    /** Gives mjson numbers that keep the text they were read from. */
    private static final class CarryingFactory implements Json.Factory {
        private final Deque<String> numbers;

        CarryingFactory(Deque<String> numbers) {
            this.numbers = numbers;
        }

        @Override
        public Json nil() {
            return Json.defaultFactory.nil();
        }

        @Override
        public Json bool(boolean value) {
            return Json.defaultFactory.bool(value);
        }

        @Override
        public Json string(String value) {
            return Json.defaultFactory.string(value);
        }

        @Override
        public Json number(Number value) {
            String text = numbers.poll();
            if (text == null) {
                throw new IllegalStateException("More numbers than the document holds");
            }
            return new TextNumber(text);
        }

        @Override
        public Json object() {
            return Json.defaultFactory.object();
        }

        @Override
        public Json array() {
            return Json.defaultFactory.array();
        }

        @Override
        public Json make(Object anything) {
            return Json.defaultFactory.make(anything);
        }
    }

    /** A JSON number written back exactly as it was read. */
    static final class TextNumber extends Json {
        private final String text;
        private BigDecimal value;

        TextNumber(String text) {
            this.text = text;
        }

        /** Worked out only when asked: most numbers are only carried through. */
        private BigDecimal value() {
            if (value == null) {
                value = new BigDecimal(text);
            }
            return value;
        }

        @Override
        public Json dup() {
            return new TextNumber(text);
        }

        @Override
        public boolean isNumber() {
            return true;
        }

        @Override
        public Object getValue() {
            if (text.indexOf('.') >= 0 || text.indexOf('e') >= 0 || text.indexOf('E') >= 0) {
                return value();
            }
            BigInteger integer = value().toBigIntegerExact();
            return integer.bitLength() < 64 ? (Object) integer.longValue() : integer;
        }

        @Override
        public double asDouble() {
            return value().doubleValue();
        }

        @Override
        public float asFloat() {
            return value().floatValue();
        }

        @Override
        public long asLong() {
            return value().longValue();
        }

        @Override
        public int asInteger() {
            return value().intValue();
        }

        @Override
        public short asShort() {
            return value().shortValue();
        }

        @Override
        public byte asByte() {
            return value().byteValue();
        }

        @Override
        public String toString() {
            return text;
        }

        @Override
        public String toString(int maxCharacters) {
            return text;
        }

        @Override
        public boolean equals(Object other) {
            return other instanceof TextNumber number && value().compareTo(number.value()) == 0;
        }

        @Override
        public int hashCode() {
            return value().stripTrailingZeros().hashCode();
        }
    }

    /**
     * A strict reader of JSON text (RFC 8259) that remembers where each number is and refuses
     * a key that an object holds twice. It builds nothing; mjson builds the tree.
     */
    private static final class Scanner {
        private final String text;
        private final String source;
        private final List<int[]> numbers = new ArrayList<>();
        private int pos;
        private int depth;

        Scanner(String text, String source) {
            this.text = text;
            this.source = source;
        }

        void document() throws RefusedException {
            skipSpace();
            value();
            skipSpace();
            if (pos < text.length()) {
                throw refused("unexpected text after the JSON document", pos);
            }
        }

        private void value() throws RefusedException {
            if (pos >= text.length()) {
                throw refused("the document ends where a value was expected", pos);
            }
            char c = text.charAt(pos);
            switch (c) {
                case '{' -> object();
                case '[' -> array();
                case '"' -> string();
                case 't' -> literal("true");
                case 'f' -> literal("false");
                case 'n' -> literal("null");
                default -> {
                    if (c == '-' || (c >= '0' && c <= '9')) {
                        number();
                    } else {
                        throw refused("unexpected character '" + c + "' where a value was expected", pos);
                    }
                }
            }
        }

        private void enter() throws RefusedException {
            if (++depth > JsonUtil.MAX_DEPTH) {
                throw refused("JSON nested deeper than " + JsonUtil.MAX_DEPTH + " levels", pos);
            }
        }

        private void object() throws RefusedException {
            enter();
            pos++;
            Set<String> keys = new HashSet<>();
            skipSpace();
            if (peek() == '}') {
                pos++;
                depth--;
                return;
            }
            while (true) {
                skipSpace();
                if (peek() != '"') {
                    throw refused("expected a key in double quotes", pos);
                }
                int keyStart = pos;
                String key = string();
                if (!keys.add(key)) {
                    throw refused(
                            "the key \"" + key + "\" appears twice in one object",
                            keyStart,
                            "Installing would lose one of its values: remove one of them, then install again.");
                }
                skipSpace();
                expect(':');
                skipSpace();
                value();
                skipSpace();
                char c = peek();
                pos++;
                if (c == '}') {
                    depth--;
                    return;
                }
                if (c != ',') {
                    throw refused("expected ',' or '}' in an object", pos - 1);
                }
            }
        }

        private void array() throws RefusedException {
            enter();
            pos++;
            skipSpace();
            if (peek() == ']') {
                pos++;
                depth--;
                return;
            }
            while (true) {
                skipSpace();
                value();
                skipSpace();
                char c = peek();
                pos++;
                if (c == ']') {
                    depth--;
                    return;
                }
                if (c != ',') {
                    throw refused("expected ',' or ']' in a list", pos - 1);
                }
            }
        }

        /** Reads a string and answers its value. */
        private String string() throws RefusedException {
            int start = pos;
            pos++;
            StringBuilder value = new StringBuilder();
            while (true) {
                if (pos >= text.length()) {
                    throw refused("a string is not closed", start);
                }
                char c = text.charAt(pos++);
                if (c == '"') {
                    return value.toString();
                }
                // A raw control character is not strict JSON, but mjson reads it and writes it
                // back escaped, so the value survives; refusing it would gain nothing.
                if (c != '\\') {
                    value.append(c);
                    continue;
                }
                char escape = pos < text.length() ? text.charAt(pos++) : 0;
                switch (escape) {
                    case '"', '\\', '/' -> value.append(escape);
                    case 'b' -> value.append('\b');
                    case 'f' -> value.append('\f');
                    case 'n' -> value.append('\n');
                    case 'r' -> value.append('\r');
                    case 't' -> value.append('\t');
                    case 'u' -> {
                        if (pos + 4 > text.length()) {
                            throw refused("an incomplete \\u escape", pos - 2);
                        }
                        int code = 0;
                        for (int i = 0; i < 4; i++) {
                            int digit = Character.digit(text.charAt(pos + i), 16);
                            if (digit < 0) {
                                throw refused("an invalid \\u escape", pos - 2);
                            }
                            code = code * 16 + digit;
                        }
                        pos += 4;
                        value.append((char) code);
                    }
                    default -> throw refused("an invalid escape in a string", pos - 2);
                }
            }
        }

        private void number() throws RefusedException {
            int start = pos;
            if (peek() == '-') {
                pos++;
            }
            if (peek() == '0') {
                pos++;
            } else if (isDigit(peek())) {
                digits();
            } else {
                throw refused("a number without digits", start);
            }
            if (peek() == '.') {
                pos++;
                if (!isDigit(peek())) {
                    throw refused("a number without digits after its decimal point", start);
                }
                digits();
            }
            if (peek() == 'e' || peek() == 'E') {
                pos++;
                if (peek() == '+' || peek() == '-') {
                    pos++;
                }
                if (!isDigit(peek())) {
                    throw refused("a number without digits in its exponent", start);
                }
                while (peek() == '0') {
                    pos++;
                }
                int exponentStart = pos;
                digits();
                // Beyond what a BigDecimal can hold; no real document has such a number.
                if (pos - exponentStart > 9) {
                    throw refused("a number with an exponent too large to read", start);
                }
            }
            numbers.add(new int[] {start, pos});
        }

        private void digits() {
            while (isDigit(peek())) {
                pos++;
            }
        }

        private static boolean isDigit(char c) {
            return c >= '0' && c <= '9';
        }

        private void literal(String word) throws RefusedException {
            if (!text.startsWith(word, pos)) {
                throw refused("unexpected text where a value was expected", pos);
            }
            pos += word.length();
        }

        private void expect(char c) throws RefusedException {
            if (peek() != c) {
                throw refused("expected '" + c + "'", pos);
            }
            pos++;
        }

        private char peek() {
            return pos < text.length() ? text.charAt(pos) : 0;
        }

        private void skipSpace() {
            while (pos < text.length()) {
                char c = text.charAt(pos);
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                    return;
                }
                pos++;
            }
        }

        private RefusedException refused(String what, int at) {
            return refused(what, at, null);
        }

        private RefusedException refused(String what, int at, String advice) {
            int line = 1;
            int column = 1;
            for (int i = 0; i < at && i < text.length(); i++) {
                if (text.charAt(i) == '\n') {
                    line++;
                    column = 1;
                } else {
                    column++;
                }
            }
            return new RefusedException(
                    source + ": " + what + " at line " + line + ", column " + column + " (character " + at + ")",
                    advice);
        }
    }
}
