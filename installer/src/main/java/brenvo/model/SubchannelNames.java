package brenvo.model;

import velmora.common.JsonStrings;

/**
 * Subchannel names as they travel from the update service into addresses and log
 * lines. A name is one segment of an address path, so it is checked before any
 * address is formed from it; a name that fails the check is quoted with its control
 * characters escaped wherever it is shown, so it cannot forge a log line.
 */
public final class SubchannelNames {
    private SubchannelNames() {}

    /**
     * A plain name: not empty, not "." or "..", and free of "/", "\", control characters,
     * white space and the characters that change what an address names ("%", "?", "#").
     */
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

    /**
     * The name as a log line shows it: as it is when plain (a plain name holds nothing that
     * could forge a line), else quoted with its control characters escaped.
     */
    public static String shown(String name) {
        return isPlain(name) ? name : quote(name);
    }

    /** The text in double quotes, with quotes, backslashes and control characters escaped as in JSON. */
    public static String quote(String text) {
        return text == null ? "(none)" : JsonStrings.quote(text);
    }
}
