package velmora.common;

import java.math.BigDecimal;
import java.util.OptionalLong;

/**
 * The one rule for the {@code sequence} of a signed document, shared by installations and the
 * publishing tool so that the tool never passes or fails a document installations judge
 * otherwise: a JSON number whose value is a whole number from 0 to {@link Long#MAX_VALUE},
 * however it is written ({@code 3}, {@code 3.0} and {@code 0.3e1} are all 3).
 */
public final class Sequences {
    private Sequences() {}

    /** The sequence that the JSON number text {@code number} stands for, or empty when it is none. */
    public static OptionalLong of(String number) {
        try {
            return of(new BigDecimal(number));
        } catch (NumberFormatException e) {
            return OptionalLong.empty();
        }
    }

    /** The sequence that {@code value} stands for, or empty when it is none. */
    public static OptionalLong of(BigDecimal value) {
        if (value.signum() == 0) {
            return OptionalLong.of(0);
        }
        if (value.signum() < 0) {
            return OptionalLong.empty();
        }
        // Checked on precision and scale first: a huge exponent must not make a huge integer.
        BigDecimal whole = value.stripTrailingZeros();
        if (whole.scale() > 0 || (long) whole.precision() - whole.scale() > 19) {
            return OptionalLong.empty();
        }
        try {
            return OptionalLong.of(whole.longValueExact());
        } catch (ArithmeticException tooLarge) {
            return OptionalLong.empty();
        }
    }
}
