package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import brenvo.installer.Launcher;
import brenvo.installer.LauncherType;
import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;
import velmora.testkit.World;
import velmora.testkit.fabric.FabricMetaService;
import velmora.testkit.proxy.Squid;
import velmora.testkit.update.UpdateService;

/** Endings of the whole process: the application runs in a child JVM on a sandbox home. */
@Timeout(value = 90, unit = TimeUnit.SECONDS)
class AppProcessTest {
    @TempDir
    Path sandbox;

    @BeforeAll
    static void needsDisplay() {
        Display.require();
    }

    private record Ending(int status, String stdout, String stderr) {}

    /** A home with an official launcher root, {@code .minecraft} holding a profiles file. */
    private Path homeWithLauncher() throws IOException {
        Path home = sandbox.resolve("home");
        Files.createDirectories(home.resolve(".minecraft"));
        Files.writeString(home.resolve(".minecraft/launcher_profiles.json"), "{\"profiles\":{}}");
        return home;
    }

    private Ending run(Path home, String scenario, String... appArgs) throws Exception {
        // Nothing of the outside world: an update service that answers nothing.
        return run(home, List.of("-Dbrenvo.updateUrl=http://127.0.0.1:9/brenvo/"), scenario, appArgs);
    }

    private Ending run(Path home, List<String> properties, String scenario, String... appArgs) throws Exception {
        return run(home, properties, Map.of(), scenario, appArgs);
    }

    private Ending run(
            Path home, List<String> properties, Map<String, String> environment, String scenario, String... appArgs)
            throws Exception {
        List<String> command = new ArrayList<>(
                List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(), "-Duser.home=" + home));
        command.addAll(properties);
        command.addAll(List.of(
                "-Dvelmora.screenshots=" + System.getProperty("velmora.screenshots", "target/screenshots"),
                "-cp",
                System.getProperty("java.class.path"),
                ScenarioMain.class.getName(),
                scenario));
        command.addAll(List.of(appArgs));
        Path out = sandbox.resolve("stdout");
        Path err = sandbox.resolve("stderr");
        ProcessBuilder builder =
                new ProcessBuilder(command).redirectOutput(out.toFile()).redirectError(err.toFile());
        builder.environment().putAll(environment);
        Process process = builder.start();
        if (!process.waitFor(60, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            fail("the application did not end; stderr:\n" + Files.readString(err, StandardCharsets.UTF_8));
        }
        return new Ending(
                process.exitValue(),
                Files.readString(out, StandardCharsets.UTF_8),
                Files.readString(err, StandardCharsets.UTF_8));
    }

    @Test
    void closingTheSelectionDialogEndsWithZeroAndNoWindow() throws Exception {
        Path home = homeWithLauncher();
        String launchers = Launcher.toString(List.of(
                new Launcher(LauncherType.VANILLA, home.resolve(".minecraft")),
                new Launcher(LauncherType.PRISM, home.resolve("PrismLauncher"))));
        Ending ending = run(home, "close-selection", "--launchers", launchers);
        assertEquals(0, ending.status(), ending.stderr());
        assertTrue(ending.stderr().contains("[main] INFO Velmora Installer - Asking user for launcher selection"));
        assertTrue(ending.stderr().contains("[main] INFO Velmora Installer - User selected no launcher, closing"));
        assertTrue(ending.stdout().contains("installer window: never"), ending.stdout());
    }

    @Test
    void noLauncherShowsItsBoxThenEndsWithOne() throws Exception {
        Path emptyHome = Files.createDirectories(sandbox.resolve("empty-home"));
        Ending ending = run(emptyHome, "dismiss-box");
        assertEquals(1, ending.status(), ending.stderr());
        assertTrue(ending.stdout().contains("box title: No launchers found"), ending.stdout());
        assertTrue(
                ending.stdout()
                        .contains("box message: The installer couldn't find any launchers to install "
                                + "Minecraft to. The following launchers are supported:|- The official Minecraft launcher.|"
                                + "- Prism Launcher."),
                ending.stdout());
        assertTrue(ending.stderr().contains("No launchers found!"), ending.stderr());
    }

    @Test
    void launchersAsTheLastArgumentFallsBackToDiscovery() throws Exception {
        Path home = homeWithLauncher();
        Ending ending = run(home, "close-installer", "--launchers");
        assertEquals(0, ending.status(), ending.stderr());
        assertTrue(
                ending.stderr()
                        .contains("[main] WARN Velmora Installer - --launchers was given but no list of "
                                + "launchers provided"),
                ending.stderr());
        assertTrue(
                ending.stderr()
                        .contains(
                                "Automatically selecting install Minecraft Launcher at " + home.resolve(".minecraft")),
                ending.stderr());
        assertTrue(ending.stdout().contains("target line: Velmora will be installed to: Minecraft Launcher"));
        // The archive under test was built without UPDATE_PUBLIC_KEY: it says at start that it checks nothing.
        assertTrue(
                ending.stderr().contains("WARN Velmora Installer - This installer trusts no update key"),
                ending.stderr());
    }

    @Test
    void unreadableArgumentsEndStartUpWithOneBeforeAnyWindow() throws Exception {
        Path home = homeWithLauncher();
        for (String[] args : new String[][] {{"--launchers", "STEAM:/games"}, {"--agent-config", "not base64!"}}) {
            Ending ending = run(home, "close-installer", args);
            assertEquals(1, ending.status(), ending.stderr());
            assertTrue(ending.stdout().contains("installer window: never"), ending.stdout());
        }
    }

    /** Directly, and on a network whose only way out is squid with Basic (the world named only there). */
    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"direct", "through a proxy"})
    void updateInstallsIntoTheSandboxLauncherAndEndsWithTheDoneBox(String network) throws Exception {
        Path home = homeWithLauncher();
        boolean proxied = network.equals("through a proxy");
        Assumptions.assumeTrue(!proxied || Squid.available(), "squid is not installed: run scripts/setup.sh");
        try (World world = proxied ? new World().named("world.velmora.test") : new World();
                Squid squid = proxied ? Squid.start(List.of("world.velmora.test"), "pupil", "s3cret") : null) {
            FabricMetaService fabric = new FabricMetaService();
            UpdateService update = new UpdateService();
            fabric.mountInto(world);
            update.mountInto(world);
            SubchannelInfo info = new SubchannelInfo(
                    "1.21.8", "0.17.2", update.base(), "version=2\n", Optional.of(update.publicKeyBase64()));
            AgentConfig config = new AgentConfig("velmora", Optional.of("Velmora"), "stable", info, Optional.empty());
            String launchers =
                    Launcher.toString(List.of(new Launcher(LauncherType.VANILLA, home.resolve(".minecraft"))));
            Ending ending = run(
                    home,
                    List.of("-Dbrenvo.fabricMetaUrls=" + String.join(",", fabric.mirrors())),
                    proxied ? Map.of("HTTP_PROXY", squid.address("pupil", "s3cret")) : Map.of(),
                    "update",
                    "--launchers",
                    launchers,
                    "--agent-config",
                    config.toBase64(),
                    "--update");
            assertEquals(0, ending.status(), ending.stderr());
            assertTrue(
                    ending.stdout()
                            .contains("box message: The modpack has been updated. You can now re-open the "
                                    + "Minecraft launcher and play!"),
                    ending.stdout() + ending.stderr());
            assertTrue(ending.stderr().contains("INFO Velmora Installer - Install done"), ending.stderr());
            assertFalse(ending.stderr().contains("trusts no update key"), ending.stderr());
            String profiles = Files.readString(home.resolve(".minecraft/launcher_profiles.json"));
            assertTrue(profiles.contains("\"velmora\""), profiles);
            if (proxied) {
                assertTrue(
                        squid.accessLog().contains("GET " + update.base() + "latest_brenvo.json"), squid.accessLog());
                assertFalse(ending.stderr().contains("s3cret"), ending.stderr());
            }
        }
    }

    /**
     * Argument orders around the three words; the words of the modes without a window change
     * nothing when --update, the mode word, is there.
     */
    static Stream<List<String>> updaterCommandLines() {
        return Stream.of(
                List.of("--agent-config", "CONFIG", "--update", "--launchers", "LAUNCHERS"),
                List.of("--update", "--launchers", "LAUNCHERS", "--agent-config", "CONFIG", "--status"),
                List.of(
                        "--install",
                        "--uninstall",
                        "--launchers",
                        "LAUNCHERS",
                        "--update",
                        "--agent-config",
                        "CONFIG"));
    }

    @ParameterizedTest
    @MethodSource("updaterCommandLines")
    void updaterModeTakesItsArgumentsInAnyOrderAndClosesWithZero(List<String> words) throws Exception {
        Path home = homeWithLauncher();
        AgentConfig config = App.DEFAULT_AGENT_CONFIG.withInstallName("given", "Given");
        String launchers = Launcher.toString(List.of(new Launcher(LauncherType.VANILLA, home.resolve(".minecraft"))));
        String[] args = words.stream()
                .map(word -> word.replace("CONFIG", config.toBase64()).replace("LAUNCHERS", launchers))
                .toArray(String[]::new);
        Ending ending = run(home, "close-updater", args);
        assertEquals(0, ending.status(), ending.stderr());
        assertTrue(ending.stdout().contains("updater window: shown"), ending.stdout());
        assertTrue(ending.stdout().contains("installer window: never"), ending.stdout());
        assertTrue(ending.stderr().contains("Going to use provided list of launchers"));
        assertTrue(ending.stderr().contains("Going to use provided agent config"));
        assertTrue(ending.stderr().contains("Going to run in updater mode"));
        assertTrue(ending.stderr().contains("going to open updater form"));
        assertFalse(ending.stderr().contains("Updating preset agent config"), "no refresh in updater mode");
    }
}
