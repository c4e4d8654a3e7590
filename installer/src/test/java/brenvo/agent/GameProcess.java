package brenvo.agent;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;

/**
 * Starts the stand-in game the way a launcher does, {@code java <launcher's options> -cp <game> standin.Game}
 * in the game directory, and waits for it. Its output goes to files beside the game directory.
 */
final class GameProcess {
    static final String JAVA =
            Path.of(System.getProperty("java.home"), "bin", "java").toString();
    private static final String GAME_CLASS = "standin/Game.class";

    /** What one start of the game left behind. */
    record Result(int status, String stdout, String stderr) {}

    private GameProcess() {}

    /** A class directory holding only the stand-in game, so nothing else of the tests is on its path. */
    static Path gameClasses(Path dir) throws IOException {
        Path file = dir.resolve(GAME_CLASS);
        Files.createDirectories(file.getParent());
        try (InputStream in = GameProcess.class.getClassLoader().getResourceAsStream(GAME_CLASS)) {
            Files.copy(in, file);
        }
        return dir;
    }

    static Result run(GameInstall install, Path gameClasses, Path outputDir, Consumer<Map<String, String>> environment)
            throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(JAVA, "-XX:TieredStopAtLevel=1"));
        command.addAll(install.jvmOptions());
        command.addAll(List.of("-cp", gameClasses.toString(), "standin.Game"));
        Files.createDirectories(outputDir);
        Path out = Files.createTempFile(outputDir, "game", ".out");
        Path err = Files.createTempFile(outputDir, "game", ".err");
        ProcessBuilder builder = new ProcessBuilder(command)
                .directory(install.gameDir().toFile())
                .redirectOutput(out.toFile())
                .redirectError(err.toFile());
        // The updater a hand-over starts must never open a window of its own during the tests.
        builder.environment().remove("DISPLAY");
        builder.environment().remove("WAYLAND_DISPLAY");
        builder.environment().remove("VELMORA_PACK_UPDATER_EXIT");
        environment.accept(builder.environment());
        Process game = builder.start();
        if (!game.waitFor(60, TimeUnit.SECONDS)) {
            game.destroyForcibly();
            throw new AssertionError("the game did not end within a minute: " + command);
        }
        return new Result(
                game.exitValue(),
                Files.readString(out, StandardCharsets.UTF_8),
                Files.readString(err, StandardCharsets.UTF_8));
    }
}
