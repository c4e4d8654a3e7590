package velmora.common;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.Charset;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.TimeUnit;

/**
 * Runs one of Windows' own programs from the system folder (never one found in the current
 * directory or on {@code PATH}) with a time limit, for what Java has no call of its own.
 */
public final class WindowsSystemTool {
    private static final long TIME_LIMIT_SECONDS = 10;

    private WindowsSystemTool() {}

    /**
     * What {@code System32\<program>} printed, standard error included, decoded in {@code charset};
     * empty when it could not be started, ran past the limit or ended with another status than 0.
     */
    public static Optional<String> output(String program, List<String> arguments, Path directory, Charset charset) {
        String systemRoot = System.getenv().getOrDefault("SystemRoot", "C:\\Windows");
        List<String> command = new ArrayList<>();
        command.add(Path.of(systemRoot, "System32", program).toString());
        command.addAll(arguments);
        try {
            ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
            if (directory != null) {
                builder.directory(directory.toFile());
            }
            Process process = builder.start();
            process.getOutputStream().close();
            // Read on a thread of its own, so a program that never ends cannot hold us past the limit.
            ByteArrayOutputStream output = new ByteArrayOutputStream();
            Thread reader = new Thread(() -> copy(process.getInputStream(), output), program);
            reader.setDaemon(true);
            reader.start();
            if (!process.waitFor(TIME_LIMIT_SECONDS, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                return Optional.empty();
            }
            reader.join(TimeUnit.SECONDS.toMillis(TIME_LIMIT_SECONDS));
            if (process.exitValue() != 0) {
                return Optional.empty();
            }
            synchronized (output) {
                return Optional.of(output.toString(charset));
            }
        } catch (IOException | RuntimeException e) {
            return Optional.empty();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return Optional.empty();
        }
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
            // what arrived is used; a broken pipe leaves the rest unread
        }
    }
}
