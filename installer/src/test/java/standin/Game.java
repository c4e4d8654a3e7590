package standin;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/** Stands in for the game's main class: records in its working directory that it ran. */
public final class Game {
    public static final String MARKER = "stand-in-game-ran";
    public static final String OUTPUT = "stand-in game: main ran";

    private Game() {}

    public static void main(String[] args) throws IOException {
        Files.writeString(Path.of(MARKER), "ran\n");
        System.out.println(OUTPUT);
    }
}
