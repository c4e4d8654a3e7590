package brenvo.util;

import java.io.File;
import java.io.IOException;
import java.net.URISyntaxException;
import java.net.URL;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.CodeSource;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/** Finds the installer archive that is running and prepares processes that run an archive. */
public final class SelfJarUtil {
    private static final Logger LOGGER = LoggerFactory.getLogger(SelfJarUtil.class);

    private SelfJarUtil() {}

    /** The running archive cannot be located. */
    public static class CannotAccessJarException extends Exception {
        public CannotAccessJarException(String message) {
            super(message);
        }

        public CannotAccessJarException(String message, Throwable cause) {
            super(message, cause);
        }
    }

    /** Path of the installer archive whose classes are running. */
    public static Path getThisJarPath() throws CannotAccessJarException {
        Path path = jarPathOf(SelfJarUtil.class.getProtectionDomain().getCodeSource());
        LOGGER.info("Found self path: {}", path);
        return path;
    }

    static Path jarPathOf(CodeSource codeSource) throws CannotAccessJarException {
        if (codeSource == null) {
            throw new CannotAccessJarException("Could not find code source");
        }
        URL url = codeSource.getLocation();
        if (url == null) {
            throw new CannotAccessJarException("Could not get JAR URL");
        }
        java.net.URI uri;
        try {
            uri = url.toURI();
        } catch (URISyntaxException e) {
            throw new CannotAccessJarException("Invalid URI: " + url, e);
        }
        Path path;
        try {
            path = Path.of(uri);
        } catch (IllegalArgumentException | java.nio.file.FileSystemNotFoundException | SecurityException e) {
            throw new CannotAccessJarException("Path could not be constructed from URI: " + uri, e);
        }
        if (!Files.isRegularFile(path)) {
            throw new CannotAccessJarException("Path is not a JAR file: " + path);
        }
        return path;
    }

    /** Prepares, without starting, {@code java [jvmArgs] -jar jarPath [programArgs]} on the running runtime. */
    public static ProcessBuilder runJarBuilder(Path jarPath, List<String> jvmArgs, String... programArgs) {
        return jarBuilder(JavaLauncher.CONSOLE, jarPath, jvmArgs, programArgs);
    }

    private static ProcessBuilder jarBuilder(
            String launcher, Path jarPath, List<String> jvmArgs, String... programArgs) {
        List<String> command = new ArrayList<>();
        command.add(launcher);
        command.addAll(jvmArgs);
        command.add("-jar");
        command.add(jarPath.toString());
        command.addAll(Arrays.asList(programArgs));
        LOGGER.debug("Going to run {}", command);
        return new ProcessBuilder(command);
    }

    /**
     * Copies the running archive to {@code newName} beside it and prepares a process running the copy,
     * so the archive itself can be replaced while the copy runs. The copy shows windows of its own, so
     * on Windows it runs on {@code javaw}: no console window flashes up beside them.
     */
    public static ProcessBuilder copyAndRunSelf(String newName, String... args)
            throws CannotAccessJarException, IOException {
        Path self = getThisJarPath();
        Path copy = self.resolveSibling(newName);
        Files.copy(self, copy, StandardCopyOption.REPLACE_EXISTING);
        return jarBuilder(JavaLauncher.WINDOWED, copy, List.of(), args);
    }

    /**
     * The launcher of the runtime at {@code javaHome}: {@code bin/java}, or for a program with windows
     * of its own on Windows {@code bin\javaw.exe} (the same runtime without a console) when it is there.
     */
    static String javaLauncher(Path javaHome, OperatingSystem system, boolean windowed) {
        Path bin = javaHome.resolve("bin");
        if (windowed && system == OperatingSystem.WINDOWS && Files.isRegularFile(bin.resolve("javaw.exe"))) {
            return bin.resolve("javaw.exe").toString();
        }
        return bin + File.separator + "java";
    }

    /** Holder so the launcher paths are built once, on first use. */
    private static final class JavaLauncher {
        static final Path HOME = Path.of(System.getProperty("java.home"));
        static final String CONSOLE = javaLauncher(HOME, OperatingSystem.CURRENT, false);
        static final String WINDOWED = javaLauncher(HOME, OperatingSystem.CURRENT, true);
    }
}
