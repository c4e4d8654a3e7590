package velmora.testdouble;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * TEST DOUBLE of the pack updater, carried by development builds of the installer archive in place of
 * the real release. It does no updating. Run as {@code java -jar <jar> client} it records the call in
 * {@code pack-updater-double.log} in the working directory and exits with the status a test chooses:
 * the environment variable {@code VELMORA_PACK_UPDATER_EXIT}, else the number in the file
 * {@code pack-updater-double-exit} in the working directory, else 0.
 */
public final class PackUpdaterTestDouble {
    static final String LOG_FILE = "pack-updater-double.log";
    static final String EXIT_FILE = "pack-updater-double-exit";
    static final String EXIT_VARIABLE = "VELMORA_PACK_UPDATER_EXIT";
    static final int USAGE_STATUS = 64;

    private PackUpdaterTestDouble() {
    }

    public static void main(String[] args) throws IOException {
        if (args.length == 0 || !args[0].equals("client")) {
            System.err.println("pack updater test double: usage: java -jar unsup.jar client");
            System.exit(USAGE_STATUS);
        }
        record("client " + String.join(" ", args).substring("client".length()).trim());
        System.out.println("pack updater test double: client run");
        System.exit(chosenStatus());
    }

    /** The real updater can also be attached as an agent; the double only records that. */
    public static void premain(String argument) throws IOException {
        record("premain " + (argument == null ? "" : argument));
    }

    private static void record(String line) throws IOException {
        Files.writeString(Path.of(LOG_FILE), line.strip() + "\n", StandardCharsets.UTF_8,
                StandardOpenOption.CREATE, StandardOpenOption.APPEND);
    }

    private static int chosenStatus() throws IOException {
        String chosen = System.getenv(EXIT_VARIABLE);
        if (chosen == null && Files.exists(Path.of(EXIT_FILE))) {
            chosen = Files.readString(Path.of(EXIT_FILE), StandardCharsets.UTF_8);
        }
        return chosen == null ? 0 : Integer.parseInt(chosen.strip());
    }
}
