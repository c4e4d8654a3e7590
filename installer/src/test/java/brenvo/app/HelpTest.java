package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * {@code --help} and {@code -h} through the real entry in a child JVM, as an admin types them:
 * no headless flag, and a display only when the test run has one. A window or a headless
 * failure would keep the process alive or end it with another status.
 */
@Timeout(value = 60, unit = TimeUnit.SECONDS)
class HelpTest {
    @TempDir
    Path sandbox;

    static Stream<Arguments> askings() {
        return Stream.of(
                Arguments.of(List.of("--help"), false),
                Arguments.of(List.of("-h"), false),
                // Help wins over every mode, with or without a window.
                Arguments.of(List.of("--update", "--launchers", "--help"), false),
                Arguments.of(List.of("--status", "-h"), false),
                Arguments.of(List.of("--help"), true),
                Arguments.of(List.of("-h", "--install"), true));
    }

    @ParameterizedTest
    @MethodSource("askings")
    void helpPrintsEveryModeAndEndsWithZeroWithoutAWindow(List<String> args, boolean keepDisplay) throws Exception {
        List<String> command = new ArrayList<>(List.of(
                Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Duser.home=" + sandbox,
                "-cp",
                System.getProperty("java.class.path"),
                App.class.getName()));
        command.addAll(args);
        Path out = sandbox.resolve("stdout");
        Path err = sandbox.resolve("stderr");
        ProcessBuilder builder =
                new ProcessBuilder(command).redirectOutput(out.toFile()).redirectError(err.toFile());
        if (!keepDisplay) {
            builder.environment().remove("DISPLAY");
            builder.environment().remove("WAYLAND_DISPLAY");
        }
        Process process = builder.start();
        if (!process.waitFor(30, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            fail("--help did not end (a window?); stderr:\n" + Files.readString(err, StandardCharsets.UTF_8));
        }
        String stdout = Files.readString(out, StandardCharsets.UTF_8);
        String stderr = Files.readString(err, StandardCharsets.UTF_8);
        assertEquals(0, process.exitValue(), stderr);
        assertFalse(stderr.contains("Exception"), stderr);
        for (String word : List.of(
                "Java 21",
                "java -jar installer.jar [--launchers LIST] [--agent-config CONFIG]",
                "--update --launchers LIST --agent-config CONFIG",
                "--install --launcher TYPE[=ROOT] [--profile-name NAME] [--yes]",
                "--uninstall --launcher",
                "--status [--launcher TYPE[=ROOT]] [--json]",
                "-javaagent:brenvo.jar=CONFIG",
                "--help   (or -h)")) {
            assertTrue(stdout.contains(word), "help lacks " + word + ":\n" + stdout);
        }
    }
}
