package brenvo.meta;

import java.math.BigDecimal;
import java.time.Duration;
import java.util.Properties;

/**
 * How long a request to a metadata service may wait, so a silent or crawling service fails its
 * attempt (and the next base address is tried) instead of holding the caller for ever:
 *
 * <ul>
 *   <li>{@code connect}: to open the connection;</li>
 *   <li>{@code head}: from sending the request to the whole response head, redirects included;</li>
 *   <li>{@code stall}: the longest wait for the next piece of a body;</li>
 *   <li>{@code floorAfter} and {@code floorBytesPerSecond}: once the body has taken
 *       {@code floorAfter}, its average rate since the head must stay at or above the floor.
 *       A slow line that keeps moving finishes; a body that would take months does not.</li>
 * </ul>
 *
 * Each limit is a system property, so a test can shorten it:
 * <pre>
 *   brenvo.http.connectTimeoutMs        10000
 *   brenvo.http.headTimeoutMs           30000
 *   brenvo.http.bodyStallMs             30000
 *   brenvo.http.bodyFloorAfterMs        30000
 *   brenvo.http.bodyFloorBytesPerSecond 16384
 * </pre>
 */
public record HttpLimits(
        Duration connect, Duration head, Duration stall, Duration floorAfter, long floorBytesPerSecond) {
    public static final String CONNECT_PROPERTY = "brenvo.http.connectTimeoutMs";
    public static final String HEAD_PROPERTY = "brenvo.http.headTimeoutMs";
    public static final String STALL_PROPERTY = "brenvo.http.bodyStallMs";
    public static final String FLOOR_AFTER_PROPERTY = "brenvo.http.bodyFloorAfterMs";
    public static final String FLOOR_PROPERTY = "brenvo.http.bodyFloorBytesPerSecond";

    public static final HttpLimits DEFAULTS = new HttpLimits(
            Duration.ofSeconds(10), Duration.ofSeconds(30), Duration.ofSeconds(30), Duration.ofSeconds(30), 16 * 1024);

    public HttpLimits {
        for (Duration d : new Duration[] {connect, head, stall, floorAfter}) {
            if (d.isNegative() || d.isZero()) {
                throw new IllegalArgumentException("HTTP time limits must be positive: " + d);
            }
        }
        if (floorBytesPerSecond < 0) {
            throw new IllegalArgumentException("The body rate floor cannot be negative: " + floorBytesPerSecond);
        }
    }

    /** The defaults, each replaced by its property when set; read once, where the settings are read. */
    public static HttpLimits from(Properties properties) {
        return new HttpLimits(
                millis(properties, CONNECT_PROPERTY, DEFAULTS.connect()),
                millis(properties, HEAD_PROPERTY, DEFAULTS.head()),
                millis(properties, STALL_PROPERTY, DEFAULTS.stall()),
                millis(properties, FLOOR_AFTER_PROPERTY, DEFAULTS.floorAfter()),
                number(properties, FLOOR_PROPERTY, DEFAULTS.floorBytesPerSecond()));
    }

    private static Duration millis(Properties properties, String name, Duration fallback) {
        return Duration.ofMillis(number(properties, name, fallback.toMillis()));
    }

    private static long number(Properties properties, String name, long fallback) {
        String value = properties.getProperty(name);
        if (value == null || value.isBlank()) {
            return fallback;
        }
        try {
            return Long.parseLong(value.strip());
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("System property " + name + " is not a whole number: " + value, e);
        }
    }

    /** "30 s", "2.5 s": a limit as messages name it. */
    static String seconds(Duration duration) {
        return BigDecimal.valueOf(duration.toMillis(), 3).stripTrailingZeros().toPlainString() + " s";
    }
}
