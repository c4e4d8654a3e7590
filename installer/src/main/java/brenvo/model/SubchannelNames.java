package brenvo.model;

import velmora.common.JsonStrings;

/**
 * Subchannel names as they travel from the update service into addresses and log
 * lines. A name is one segment of an address path, so it is checked before any
 * address is formed from it; and it is quoted with its control characters escaped
 * wherever it is logged, so a name cannot forge a log line.
 */
public final class SubchannelNames {
    private SubchannelNames() {}

    /**
     * The name when it is a plain name: not empty, not "." or "..", and free of "/", "\",
     * control characters, white space and the characters that change what an address
     * names ("%", "?", "#").
     *
     * @throws IllegalArgumentException naming the refused text, quoted
     */
    public static String requirePlain(String name) {
        if (!isPlain(name)) {
            throw new IllegalArgumentException("Not a plain subchannel name: " + quote(name));
        }
        return name;
    }

    public static boolean isPlain(String name) {
        if (name == null || name.isEmpty() || name.equals(".") || name.equals("..")) {
            return false;
        }
        return name.codePoints()
                .noneMatch(c -> Character.isISOControl(c)
                        || Character.isWhitespace(c)
                        || Character.isSpaceChar(c)
                        || "/\\%?#".indexOf(c) >= 0);
    }

    /** The text in double quotes, with quotes, backslashes and control characters escaped as in JSON. */
    public static String quote(String text) {
        return text == null ? "(none)" : JsonStrings.quote(text);
    }
}
