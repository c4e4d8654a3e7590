package brenvo.installer;

import static brenvo.installer.InstallFixtures.config;
import static brenvo.installer.InstallFixtures.failureOf;
import static brenvo.installer.InstallFixtures.snapshot;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.installer.prism.PrismLauncherHandler;
import brenvo.installer.vanilla.VanillaLauncherHandler;
import brenvo.model.AgentConfig;
import brenvo.util.OperatingSystem;
import java.nio.charset.Charset;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import java.util.Optional;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** What both handlers refuse before they write anything: names that are not plain, roots Java cannot name. */
@Timeout(60)
class InstallPathsTest {
    @TempDir
    Path sandbox;

    @TempDir
    Path scratch;

    private HeadlessApp app;

    @BeforeEach
    void startWorld() throws Exception {
        app = HeadlessApp.inNewWorld(scratch);
    }

    @AfterEach
    void stopWorld() {
        app.close();
    }

    /** A launcher root of the given kind, a few levels down so that a climbing name stays inside the sandbox. */
    private Path launcherRoot(String kind, String folder) throws Exception {
        Path root = Files.createDirectories(sandbox.resolve("one/two/three").resolve(folder));
        if (kind.equals("vanilla")) {
            Files.writeString(root.resolve("launcher_profiles.json"), "{\"profiles\":{}}");
        } else {
            Files.createDirectories(root.resolve("instances"));
        }
        return root;
    }

    private static LauncherHandler handler(String kind) {
        return kind.equals("vanilla")
                ? new VanillaLauncherHandler("launcher_profiles.json")
                : new PrismLauncherHandler();
    }

    @ParameterizedTest(name = "{0}: \"{1}\"")
    @CsvSource(delimiter = '|', quoteCharacter = '\'', textBlock = """
            vanilla | ../../../x
            prism   | ../../../x
            prism   | ..
            vanilla | ..
            prism   | a/b
            prism   | 'a\\b'
            vanilla | ''
            prism   | con
            prism   | 'pack. '
            vanilla | pack=1
            prism   | pack=1
            """)
    void anInstallNameThatIsNoPlainNameIsRefusedBeforeAnyChange(String kind, String name) throws Exception {
        Path root = launcherRoot(kind, "root");
        Map<String, String> before = snapshot(sandbox);
        AgentConfig config = config(app);
        AgentConfig named = new AgentConfig(
                name, Optional.of("Velmora"), config.subchannelName(), config.subchannelInfo(), Optional.empty());

        Throwable failure = failureOf(handler(kind).install(named, root, app));

        assertEquals(IllegalArgumentException.class, failure.getClass(), String.valueOf(failure));
        assertTrue(
                failure.getMessage().startsWith("Not a usable install name: \"" + name + "\""), failure.getMessage());
        assertEquals(before, snapshot(sandbox), "nothing was written, inside the root or outside it");
        assertTrue(app.update().requests().isEmpty(), "nothing was fetched");
    }

    @ParameterizedTest(name = "{0}: \"{1}\"")
    @CsvSource(delimiter = '|', textBlock = """
            VANILLA | ..
            PRISM   | ../../../x
            """)
    void uninstallingRefusesTheSameNames(LauncherType type, String name) throws Exception {
        Path root = launcherRoot(type == LauncherType.VANILLA ? "vanilla" : "prism", "root");
        // What a climbing name would reach: files with the pack's own names outside its folders.
        Files.writeString(root.resolve("brenvo.jar"), "the player's");
        Map<String, String> before = snapshot(sandbox);

        IllegalArgumentException e =
                assertThrows(IllegalArgumentException.class, () -> type.handler.remove(root, name));

        assertTrue(e.getMessage().startsWith("Not a usable install name: \"" + name + "\""), e.getMessage());
        assertEquals(before, snapshot(sandbox));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(textBlock = """
            vanilla
            prism
            """)
    void aLauncherRootWithAnEqualsSignIsRefusedBeforeAnyChange(String kind) throws Exception {
        Path root = launcherRoot(kind, "a=b");
        Map<String, String> before = snapshot(sandbox);

        Throwable failure = failureOf(handler(kind).install(config(app), root, app));

        assertTrue(
                failure.getMessage().startsWith("The launcher folder " + root + " has '=' in its path"),
                failure.getMessage());
        assertTrue(failure.getMessage().contains("path without '='"), failure.getMessage());
        assertEquals(before, snapshot(sandbox));
        assertTrue(app.update().requests().isEmpty(), "nothing was fetched");
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            no '=' anywhere                | LINUX   | /home/p/.minecraft  | -             | /home/p/.minecraft/r/brenvo.jar
            a short form without '='       | WINDOWS | C:\\a=b\\.minecraft | C:\\AB~1\\MIN~1 | C:\\AB~1\\MIN~1/r/brenvo.jar
            no short form                  | WINDOWS | C:\\a=b\\.minecraft | -             | refused
            a short form that keeps '='    | WINDOWS | C:\\a=b\\.minecraft | C:\\a=b\\MIN~1  | refused
            POSIX never shortens           | LINUX   | /home/a=b/.minecraft | /home/ab/mc  | refused
            a short form outside the code page | WINDOWS | C:\\users\\Жанна\\.minecraft | C:\\users\\5D8F~1\\MINECR~1 | code page
            no short form for it           | WINDOWS | C:\\users\\Жанна\\.minecraft | -          | code page
            '=' and outside the code page  | WINDOWS | C:\\users\\Жа=нна\\.minecraft | C:\\users\\5D8F~1\\MINECR~1 | code page
            a name the code page writes    | WINDOWS | C:\\users\\Zoë\\.minecraft | -            | C:\\users\\Zoë\\.minecraft/r/brenvo.jar
            POSIX takes any name           | LINUX   | /home/Жанна/.minecraft | -          | /home/Жанна/.minecraft/r/brenvo.jar
            """)
    void theAgentPathIsShortenedForAnEqualsSignOrRefused(
            String name, OperatingSystem os, String root, String shortRoot, String expected) {
        Path launcherRoot = Path.of(root);
        // Path.of on this system keeps a Windows path as one name, which is enough for the prefix logic.
        Path agent = Path.of(root + "/r/brenvo.jar");
        Optional<String> shortForm = shortRoot.equals("-") ? Optional.empty() : Optional.of(shortRoot);
        // A Western Windows: Java reads its command line in windows-1252.
        Charset codePage = Charset.forName("windows-1252");
        if (expected.equals("refused") || expected.equals("code page")) {
            IllegalArgumentException e = assertThrows(
                    IllegalArgumentException.class,
                    () -> InstallPaths.agentOptionPath(launcherRoot, agent, os, p -> shortForm, codePage));
            String why = expected.equals("refused") ? "has '=' in its path" : "cannot write, and Java opens";
            assertTrue(e.getMessage().contains(why), e.getMessage());
        } else {
            assertEquals(expected, InstallPaths.agentOptionPath(launcherRoot, agent, os, p -> shortForm, codePage));
        }
    }
}
