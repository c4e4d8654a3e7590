package brenvo.model;

/**
 * Subchannel names as they travel from the update service into addresses and log
 * lines. A name is one segment of an address path, so it is checked before any
 * address is formed from it; and it is quoted with its control characters escaped
 * wherever it is logged, so a name cannot forge a log line.
 */
public final class SubchannelNames {
    private SubchannelNames() {
    }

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
        return name.codePoints().noneMatch(c -> Character.isISOControl(c) || Character.isWhitespace(c)
                || Character.isSpaceChar(c) || "/\\%?#".indexOf(c) >= 0);
    }

    /** The text in double quotes, with quotes, backslashes and control characters escaped. */
    public static String quote(String text) {
        if (text == null) {
            return "(none)";
        }
        StringBuilder out = new StringBuilder(text.length() + 2).append('"');
        text.codePoints().forEach(c -> {
            switch (c) {
                case '"' -> out.append("\\\"");
                case '\\' -> out.append("\\\\");
                case '\n' -> out.append("\\n");
                case '\r' -> out.append("\\r");
                case '\t' -> out.append("\\t");
                default -> {
                    if (Character.isISOControl(c) || c == 0x2028 || c == 0x2029) {
                        out.append(String.format("\\u%04x", c));
                    } else {
                        out.appendCodePoint(c);
                    }
                }
            }
        });
        return out.append('"').toString();
    }
}
