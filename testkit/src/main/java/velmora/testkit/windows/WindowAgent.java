package velmora.testkit.windows;

import java.lang.instrument.Instrumentation;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * The window driver's agent entry ({@code -javaagent:window-driver.jar=STEPS}). Every JVM
 * started with the driver in JAVA_TOOL_OPTIONS loads it, old ones too (a bootstrap tries the
 * Javas it finds), so this class keeps to what Java 8 has and is compiled for it: it reads
 * the script's {@code jvm} lines and leaves every JVM but the one they name alone. Only there
 * does it start {@link WindowScript}.
 */
public final class WindowAgent {
    private WindowAgent() {}

    public static void premain(String arguments, Instrumentation instrumentation) throws Exception {
        if (arguments == null || arguments.trim().isEmpty()) {
            throw new IllegalArgumentException("window driver: give a script: -javaagent:window-driver.jar=FILE");
        }
        Path script = Paths.get(arguments.trim());
        String command = System.getProperty("sun.java.command", "");
        for (String line : Files.readAllLines(script, StandardCharsets.UTF_8)) {
            String[] words = line.trim().split("\\s+", 2);
            if (words[0].equals("jvm") && words.length == 2 && !command.contains(words[1].replace("\"", ""))) {
                return;
            }
        }
        Class.forName("velmora.testkit.windows.WindowScript")
                .getMethod("start", Path.class)
                .invoke(null, script);
    }
}
