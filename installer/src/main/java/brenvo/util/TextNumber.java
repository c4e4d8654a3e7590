package brenvo.util;

import java.math.BigDecimal;
import java.math.BigInteger;
import mjson.Json;

/**
 * A JSON number that is written back exactly as it was read ({@code 1e400}, {@code 1.50}, a
 * 25-digit integer). Equality and hashing work on a canonical form made in one pass over the
 * text, so comparing two documents stays linear however long their numbers are; the value
 * itself is worked out only when asked.
 */
final class TextNumber extends Json {
    private final String text;
    private BigDecimal value;
    private String canonical;

    TextNumber(String text) {
        this.text = text;
    }

    private BigDecimal value() {
        if (value == null) {
            value = new BigDecimal(text);
        }
        return value;
    }

    /**
     * Sign, significant digits and the exponent of the first of them, so that 30, 3e1, 30.0
     * and 0.3E+2 all give "+3e1" and every zero gives "0".
     */
    private String canonical() {
        if (canonical != null) {
            return canonical;
        }
        int i = 0;
        boolean negative = text.charAt(0) == '-';
        if (negative) {
            i++;
        }
        StringBuilder digits = new StringBuilder();
        long pointAt = -1;
        int end = text.length();
        int e = Math.max(text.indexOf('e'), text.indexOf('E'));
        if (e >= 0) {
            end = e;
        }
        long intDigits = 0;
        long leadingZeros = 0;
        for (; i < end; i++) {
            char c = text.charAt(i);
            if (c == '.') {
                pointAt = intDigits;
                continue;
            }
            if (pointAt < 0) {
                intDigits++;
            }
            if (digits.length() == 0 && c == '0') {
                leadingZeros++;
                continue;
            }
            digits.append(c);
        }
        int significant = digits.length();
        while (significant > 0 && digits.charAt(significant - 1) == '0') {
            significant--;
        }
        if (significant == 0) {
            canonical = "0";
            return canonical;
        }
        long exponent = e >= 0 ? Long.parseLong(text.substring(e + 1).replace("+", "")) : 0;
        // The first significant digit stands at 10^(intDigits - leadingZeros - 1), times 10^exponent.
        exponent += intDigits - leadingZeros - 1;
        canonical = (negative ? "-" : "+") + digits.substring(0, significant) + "e" + exponent;
        return canonical;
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
        return other instanceof TextNumber number
                && (text.equals(number.text) || canonical().equals(number.canonical()));
    }

    @Override
    public int hashCode() {
        return canonical().hashCode();
    }
}
