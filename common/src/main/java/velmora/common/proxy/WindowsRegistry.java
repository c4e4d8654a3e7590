package velmora.common.proxy;

import java.nio.charset.Charset;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import velmora.common.WindowsSystemTool;

/**
 * Reads the current user's Internet Settings with the system's {@code reg.exe}, so no native code
 * is needed: one short process, at most once per run and only on Windows.
 */
public final class WindowsRegistry {
    static final String INTERNET_SETTINGS = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    private static final Pattern VALUE_LINE = Pattern.compile("^\\s+(.+?)\\s+(REG_[A-Z_]+)(?:\\s+(.*))?$");

    private WindowsRegistry() {}

    /** The values of the Internet Settings key, by name; empty when they cannot be read. */
    public static Map<String, String> internetSettings() {
        return WindowsSystemTool.output("reg.exe", List.of("query", INTERNET_SETTINGS), null, consoleCharset())
                .map(WindowsRegistry::parseQuery)
                .orElse(Map.of());
    }

    /** The values {@code reg query KEY} lists: lines of name, type and data. */
    static Map<String, String> parseQuery(String output) {
        Map<String, String> values = new HashMap<>();
        for (String line : output.split("\\R")) {
            Matcher value = VALUE_LINE.matcher(line);
            if (value.matches())
                values.put(
                        value.group(1),
                        value.group(3) == null ? "" : value.group(3).strip());
        }
        return values;
    }

    private static Charset consoleCharset() {
        String name = System.getProperty("native.encoding", System.getProperty("sun.jnu.encoding"));
        try {
            return name != null ? Charset.forName(name) : Charset.defaultCharset();
        } catch (RuntimeException e) {
            return Charset.defaultCharset();
        }
    }
}
