package brenvo.util;

import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import velmora.common.WindowsSystemTool;

/**
 * The short (8.3) form of a folder, asked of the system's command interpreter, for the one case
 * where our own native library cannot answer: loading that library from a folder whose name the
 * ANSI code page cannot write (Java hands the library's path to Windows in that code page). The
 * command line is fixed; the folder is only the command's working directory, so no name reaches
 * the interpreter as text.
 */
public final class WindowsShortFolder {
    private WindowsShortFolder() {}

    /** The short form of {@code folder} when it has one that {@code codePage} can write. */
    public static Optional<Path> of(Path folder, Charset codePage) {
        return WindowsSystemTool.output("cmd.exe", List.of("/d", "/c", "for %I in (.) do @echo %~sI"), folder, codePage)
                .map(String::strip)
                .filter(answer -> !answer.isEmpty() && codePage.newEncoder().canEncode(answer))
                .map(Path::of)
                .filter(Files::isDirectory);
    }
}
