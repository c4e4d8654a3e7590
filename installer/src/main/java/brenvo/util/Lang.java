package brenvo.util;

import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.util.Optional;
import java.util.Properties;

/** The keyed texts of the user interface, from the archive's language table. */
public final class Lang {
    private static final String RESOURCE = "lang/brenvo.properties";

    private Lang() {}

    /** The text for {@code key} (or the key itself when the table lacks it), formatted with {@code args}. */
    public static String get(String key, Object... args) {
        return String.format(Table.TEXTS.getProperty(key, key), args);
    }

    /**
     * The stored text for {@code key}, unformatted, as a window layout binds it.
     *
     * @throws java.util.MissingResourceException when the table lacks the key
     */
    public static String require(String key) {
        String text = Table.TEXTS.getProperty(key);
        if (text == null) {
            throw new java.util.MissingResourceException("Missing text " + key, RESOURCE, key);
        }
        return text;
    }

    public static boolean has(String key) {
        return Table.TEXTS.containsKey(key);
    }

    /** Like {@link #get}, but nothing when the table lacks the key. */
    public static Optional<String> maybeGet(String key, Object... args) {
        return has(key) ? Optional.of(get(key, args)) : Optional.empty();
    }

    /** Holder so the table is read once, on first use. */
    private static final class Table {
        static final Properties TEXTS = load();

        private static Properties load() {
            Properties texts = new Properties();
            try (InputStream in = Lang.class.getClassLoader().getResourceAsStream(RESOURCE)) {
                if (in == null) {
                    throw new IllegalStateException("Missing resource " + RESOURCE);
                }
                texts.load(in);
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
            return texts;
        }
    }
}
