package brenvo.installer.vanilla;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.installer.HeadlessApp;
import brenvo.installer.InstallFixtures;
import brenvo.model.AgentConfig;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;
import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import velmora.testkit.vanilla.ParentVersion;

/**
 * The installed version, read by an independent launcher library from PyPI:
 * it resolves {@code inheritsFrom} and builds the game's command line, which
 * must carry our two JVM options.
 */
@Timeout(300)
class LauncherLibraryReadsVersionTest {
    private static final String READ_COMMAND = """
            import json, sys
            import minecraft_launcher_lib as mll
            options = {"username": "player", "uuid": "0" * 32, "token": "x", "executablePath": "java"}
            print(json.dumps(mll.command.get_minecraft_command(sys.argv[1], sys.argv[2], options)))
            """;

    @TempDir
    Path root;

    @TempDir
    Path scratch;

    @Test
    void theCommandLineCarriesTheModsFolderAndTheAgent() throws Exception {
        Path python = launcherLibraryPython();
        Files.createDirectories(root.resolve("versions/1.21.8"));
        Files.writeString(root.resolve("versions/1.21.8/1.21.8.json"), ParentVersion.document("1.21.8"));
        Files.writeString(root.resolve("launcher_profiles.json"), "{\"profiles\":{}}");
        AgentConfig config;
        try (HeadlessApp app = HeadlessApp.inNewWorld(scratch)) {
            config = InstallFixtures.config(app);
            InstallFixtures.await(new VanillaLauncherHandler("launcher_profiles.json").install(config, root, app));
            // The installation records the sequence of the agent descriptor it installed.
            config = config.withAgentSequence(app.update().agentSequence());
        }

        List<String> command = run(python, "-c", READ_COMMAND, "velmora-0.17.2-1.21.8", root.toString()).stream()
                .map(Object::toString)
                .toList();

        Path reserved = root.resolve("velmora-reserved/velmora");
        assertTrue(
                command.contains(
                        "-Dfabric.modsFolder=" + reserved.resolve("mods").toAbsolutePath()),
                command.toString());
        String agentPrefix = "-javaagent:" + reserved.resolve("brenvo.jar") + "=";
        List<String> agents =
                command.stream().filter(arg -> arg.startsWith(agentPrefix)).toList();
        assertEquals(1, agents.size(), command.toString());
        assertEquals(config, AgentConfig.parseB64(agents.get(0).substring(agentPrefix.length())));
        // The loader's main class replaced the game's, and the parent's options were inherited.
        assertTrue(command.contains("net.fabricmc.loader.impl.launch.knot.KnotClient"), command.toString());
        assertTrue(command.contains("--assetIndex"), command.toString());
        assertTrue(
                command.indexOf("-Dfabric.modsFolder="
                                + reserved.resolve("mods").toAbsolutePath())
                        < command.indexOf("net.fabricmc.loader.impl.launch.knot.KnotClient"),
                "JVM options come first");
    }

    /** The library's virtual environment, made by the set-up script when it is missing. */
    private static Path launcherLibraryPython() throws Exception {
        Path script =
                Path.of("..", "scripts", "launcher-lib.sh").toAbsolutePath().normalize();
        Process process = new ProcessBuilder("bash", script.toString())
                .redirectError(ProcessBuilder.Redirect.INHERIT)
                .start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8).strip();
        assertTrue(process.waitFor(240, TimeUnit.SECONDS), "launcher-lib.sh did not finish");
        assertEquals(0, process.exitValue(), "launcher-lib.sh failed");
        return Path.of(out);
    }

    private static List<Object> run(Path python, String... args) throws IOException, InterruptedException {
        List<String> command = new java.util.ArrayList<>(List.of(python.toString()));
        command.addAll(List.of(args));
        Process process = new ProcessBuilder(command).start();
        String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        String err = new String(process.getErrorStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(process.waitFor(60, TimeUnit.SECONDS));
        assertEquals(0, process.exitValue(), err);
        return Json.read(out).asList();
    }
}
