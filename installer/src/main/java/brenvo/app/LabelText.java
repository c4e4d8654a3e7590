package brenvo.app;

/**
 * What a label shows for a text of the language table. A text that begins with "<html>" is
 * simple markup; one whose wrapper holds nothing but plain words renders as exactly those
 * words, so the label is given the words themselves. A window whose labels are all plain needs
 * no markup engine, and starting Swing's costs the first window some 150 ms of processor time.
 */
final class LabelText {
    private static final String OPEN = "<html>";
    private static final String CLOSE = "</html>";

    private LabelText() {}

    static String of(String text) {
        int innerEnd = text.length() - CLOSE.length();
        if (innerEnd <= OPEN.length()
                || !text.regionMatches(true, 0, OPEN, 0, OPEN.length())
                || !text.regionMatches(true, innerEnd, CLOSE, 0, CLOSE.length())) {
            return text;
        }
        String inner = text.substring(OPEN.length(), innerEnd);
        return rendersAsItself(inner) ? inner : text;
    }

    /** No tag, no character reference, and no white space that markup would fold or drop. */
    private static boolean rendersAsItself(String inner) {
        if (inner.startsWith(" ") || inner.endsWith(" ")) {
            return false;
        }
        for (int i = 0; i < inner.length(); i++) {
            char c = inner.charAt(i);
            boolean foldedSpace = c == ' ' && inner.charAt(i - 1) == ' ';
            if (c == '<' || c == '>' || c == '&' || foldedSpace || (c != ' ' && Character.isWhitespace(c))) {
                return false;
            }
        }
        return true;
    }
}
