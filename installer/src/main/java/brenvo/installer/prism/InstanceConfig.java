package brenvo.installer.prism;

import brenvo.util.LosslessJson;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

/**
 * {@code instance.cfg}: kept as the user left it when it has content, else the
 * four lines of a new instance.
 *
 * <p>A file without {@code ConfigVersion} goes through Prism's lenient reader:
 * an unescaped {@code #} starts a comment, a backslash escapes the next
 * character ({@code \n} and {@code \t} give a line feed and a tab), values are
 * trimmed, and a value holding {@code ;}, {@code =} or {@code ,} loses one pair
 * of enclosing double quotes. The name is written so that reader gives it back
 * unchanged.
 */
final class InstanceConfig {
    static final String FILE_NAME = "instance.cfg";

    private InstanceConfig() {}

    static List<String> newInstanceLines(String name) {
        return List.of("[General]", "InstanceType=OneSix", "name=" + escapeValue(name), "iconKey=Velmora");
    }

    /** The file's lines; a missing, unreadable or non-UTF-8 file has none, and so has one too large to read. */
    static List<String> readLines(Path file) {
        try {
            if (Files.size(file) > LosslessJson.MAX_FILE_BYTES) {
                return List.of();
            }
            return Files.readAllLines(file, StandardCharsets.UTF_8);
        } catch (IOException | RuntimeException e) {
            return List.of();
        }
    }

    static String text(List<String> lines) {
        return String.join(System.lineSeparator(), lines);
    }

    static String escapeValue(String value) {
        // A line feed in the text file would end the value; a carriage return is one too for
        // line-based readers, so both become the reader's escaped line feed.
        String text = value.replace("\r\n", "\n").replace('\r', '\n');
        if (wouldLoseQuotes(text)) {
            text = "\"" + text + "\"";
        }
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '\\' -> out.append("\\\\");
                case '#' -> out.append("\\#");
                case '\n' -> out.append("\\n");
                case '\t' -> out.append("\\t");
                default -> {
                    // Leading white space would be trimmed; escaped, it is kept.
                    if (out.isEmpty() && isTrimmed(c)) {
                        out.append('\\');
                    }
                    out.append(c);
                }
            }
        }
        return out.toString();
    }

    private static boolean wouldLoseQuotes(String text) {
        return text.length() >= 2
                && text.startsWith("\"")
                && text.endsWith("\"")
                && (text.contains(";") || text.contains("=") || text.contains(","));
    }

    /** Characters the reader's trimming removes from the ends of a value. */
    static boolean isTrimmed(char c) {
        return Character.isWhitespace(c) || Character.isSpaceChar(c) || c == '\u0085';
    }
}
