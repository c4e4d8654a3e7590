package brenvo.util;

import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Optional;
import java.util.concurrent.TimeUnit;

/**
 * The short (8.3) form of a folder, asked of the system's command interpreter, for the one case
 * where our own native library cannot answer: loading that library from a folder whose name the
 * ANSI code page cannot write (Java hands the library's path to Windows in that code page). The
 * command line is fixed; the folder is only the command's working directory, so no name reaches
 * the interpreter as text.
 */
public final class WindowsShortFolder {
    private static final long TIME_LIMIT_SECONDS = 10;

    private WindowsShortFolder() {}

    /** The short form of {@code folder} when it has one that {@code codePage} can write. */
    public static Optional<Path> of(Path folder, Charset codePage) {
        String systemRoot = System.getenv().getOrDefault("SystemRoot", "C:\\Windows");
        Path cmd = Path.of(systemRoot, "System32", "cmd.exe");
        try {
            Process process = new ProcessBuilder(cmd.toString(), "/d", "/c", "for %I in (.) do @echo %~sI")
                    .directory(folder.toFile())
                    .redirectErrorStream(true)
                    .start();
            process.getOutputStream().close();
            if (!process.waitFor(TIME_LIMIT_SECONDS, TimeUnit.SECONDS)) {
                process.destroyForcibly();
                return Optional.empty();
            }
            String answer = new String(process.getInputStream().readAllBytes(), codePage).strip();
            if (process.exitValue() != 0
                    || answer.isEmpty()
                    || !codePage.newEncoder().canEncode(answer)) {
                return Optional.empty();
            }
            Path shortFolder = Path.of(answer);
            return Files.isDirectory(shortFolder) ? Optional.of(shortFolder) : Optional.empty();
        } catch (IOException | RuntimeException e) {
            return Optional.empty();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return Optional.empty();
        }
    }
}
