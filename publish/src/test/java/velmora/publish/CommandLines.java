package velmora.publish;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** Command lines of the publishing commands, as tests give them. */
final class CommandLines {
    private CommandLines() {}

    /** subchannel NAME into {@code service} with the test's game and loader versions, then {@code more}. */
    static String[] subchannel(Path service, Path key, String name, Path unsupConfig, String... more) {
        List<String> args = new ArrayList<>(List.of(
                "subchannel",
                "--dir",
                service.toString(),
                "--key",
                key.toString(),
                "--name",
                name,
                "--mc-version",
                "1.21.8",
                "--loader-version",
                "0.17.2",
                "--update-url",
                "https://updates.velmora.example/brenvo/",
                "--unsup-config",
                unsupConfig.toString()));
        args.addAll(List.of(more));
        return args.toArray(String[]::new);
    }

    static String[] agent(Path service, Path key, Path archive, String... more) {
        List<String> args = new ArrayList<>(List.of(
                "agent", "--dir", service.toString(), "--key", key.toString(), "--archive", archive.toString()));
        args.addAll(List.of(more));
        return args.toArray(String[]::new);
    }
}
