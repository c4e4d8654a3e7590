package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import brenvo.installer.Launcher;
import brenvo.installer.LauncherType;
import brenvo.model.AgentConfig;
import brenvo.testing.StderrCapture;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.slf4j.LoggerFactory;

@Timeout(value = 10, unit = TimeUnit.SECONDS)
class CommandLineTest {
    private static final String LIST = Launcher.toString(List.of(new Launcher(LauncherType.PRISM, Path.of("/p"))));
    private static final AgentConfig CONFIG = App.DEFAULT_AGENT_CONFIG.withInstallName("given", "Given");
    private static final AgentConfig OTHER = App.DEFAULT_AGENT_CONFIG.withInstallName("other", "Other");

    static Stream<Arguments> readings() {
        List<Launcher> prism = List.of(new Launcher(LauncherType.PRISM, Path.of("/p")));
        return Stream.of(
                Arguments.of(List.of(), null, null, false, List.of()),
                Arguments.of(
                        List.of("--update", "--agent-config", CONFIG.toBase64(), "--launchers", LIST),
                        prism,
                        CONFIG,
                        true,
                        List.of(
                                "INFO x - Going to use provided list of launchers",
                                "INFO x - Going to use provided agent config",
                                "INFO x - Going to run in updater mode")),
                Arguments.of(
                        List.of("--launchers", LIST, "--launchers", "XBOX" + java.io.File.pathSeparator + "/x"),
                        prism,
                        null,
                        false,
                        List.of("INFO x - Going to use provided list of launchers")),
                Arguments.of(
                        List.of("--agent-config", CONFIG.toBase64(), "--agent-config", OTHER.toBase64()),
                        null,
                        CONFIG,
                        false,
                        List.of("INFO x - Going to use provided agent config")),
                // The value is the next argument whatever it looks like: here an empty list, and updater mode too.
                Arguments.of(
                        List.of("--launchers", "--update"),
                        List.of(),
                        null,
                        true,
                        List.of(
                                "INFO x - Going to use provided list of launchers",
                                "INFO x - Going to run in updater mode")),
                Arguments.of(
                        List.of("stray", "--launchers"),
                        null,
                        null,
                        false,
                        List.of("WARN x - --launchers was given but no list of launchers provided")),
                Arguments.of(
                        List.of("--agent-config"),
                        null,
                        null,
                        false,
                        List.of("WARN x - --agent-config was given but no agent config provided")),
                Arguments.of(List.of("--UPDATE", "-update", "--update=true"), null, null, false, List.of()));
    }

    @ParameterizedTest
    @MethodSource("readings")
    void readsTheArgumentsAsWholeWords(
            List<String> args, List<Launcher> launchers, AgentConfig config, boolean update, List<String> logLines) {
        CommandLine read;
        String log;
        try (StderrCapture stderr = new StderrCapture()) {
            read = CommandLine.read(args.toArray(String[]::new), LoggerFactory.getLogger("x"));
            log = stderr.text();
        }
        assertEquals(Optional.ofNullable(launchers), read.launchers());
        assertEquals(Optional.ofNullable(config), read.agentConfig());
        assertEquals(update, read.update());
        assertEquals(
                logLines,
                log.lines().map(line -> line.replaceFirst("^\\[[^]]*] ", "")).toList());
    }

    @Test
    void unreadableValuesFailStartUp() {
        assertThrows(
                IllegalArgumentException.class,
                () -> CommandLine.read(new String[] {"--launchers", "STEAM:/games"}, LoggerFactory.getLogger("x")));
        RuntimeException config = assertThrows(
                RuntimeException.class,
                () -> CommandLine.read(new String[] {"--agent-config", "%%%"}, LoggerFactory.getLogger("x")));
        assertEquals("Could not parse encoded config", config.getMessage());
    }
}
