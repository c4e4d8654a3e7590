package velmora.common.proxy;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.Charset;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Reads the current user's Internet Settings with the system's {@code reg.exe}, so no native code
 * is needed: one short process, at most once per run and only on Windows.
 */
public final class WindowsRegistry {
    static final String INTERNET_SETTINGS = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    private static final Pattern VALUE_LINE = Pattern.compile("^\\s+(.+?)\\s+(REG_[A-Z_]+)(?:\\s+(.*))?$");
    private static final long TIME_LIMIT_SECONDS = 10;

    private WindowsRegistry() {}

    /** The values of the Internet Settings key, by name; empty when they cannot be read. */
    public static Map<String, String> internetSettings() {
        // The full path, so a reg.exe in the current directory or on PATH is never the one run.
        String systemRoot = System.getenv().getOrDefault("SystemRoot", "C:\\Windows");
        Path reg = Path.of(systemRoot, "System32", "reg.exe");
        try {
            Process process = new ProcessBuilder(reg.toString(), "query", INTERNET_SETTINGS)
                    .redirectErrorStream(true)
                    .redirectInput(ProcessBuilder.Redirect.PIPE)
                    .start();
            process.getOutputStream().close();
            // Read on a thread of its own, so a reg.exe that never ends cannot hold us past the limit.
            ByteArrayOutputStream output = new ByteArrayOutputStream();
            Thread reader = new Thread(() -> copy(process.getInputStream(), output), "reg query");
            reader.setDaemon(true);
            reader.start();
            if (!process.waitFor(TIME_LIMIT_SECONDS, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                return Map.of();
            }
            reader.join(TimeUnit.SECONDS.toMillis(TIME_LIMIT_SECONDS));
            if (process.exitValue() != 0) return Map.of();
            synchronized (output) {
                return parseQuery(output.toString(consoleCharset()));
            }
        } catch (IOException e) {
            return Map.of();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return Map.of();
        }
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

    private static void copy(InputStream in, ByteArrayOutputStream output) {
        try (in) {
            byte[] buffer = new byte[4096];
            for (int n; (n = in.read(buffer)) > 0; ) {
                synchronized (output) {
                    output.write(buffer, 0, n);
                }
            }
        } catch (IOException ignored) {
            // what arrived is parsed; a broken pipe leaves values unread, which reads as unset
        }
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
