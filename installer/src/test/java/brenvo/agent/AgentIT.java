package brenvo.agent;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import brenvo.installer.HeadlessApp;
import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import java.io.IOException;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.Consumer;
import java.util.stream.Stream;
import mjson.Json;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;
import standin.Game;
import velmora.testkit.World;
import velmora.testkit.fabric.FabricMetaService;
import velmora.testkit.prism.PrismMetaService;
import velmora.testkit.proxy.Squid;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;
import velmora.testkit.windows.AgentJar;

/**
 * The agent inside a real game process: the built archive attached to the stand-in game with
 * the option the launcher's files give, against the test kit's update service and the pack
 * updater test double that the archive carries.
 */
@Timeout(120)
class AgentIT {
    private static final Path INSTALLER_JAR = Path.of(
                    System.getProperty("velmora.installerJar", "target/installer.jar"))
            .toAbsolutePath();
    private static final String DOUBLE_OUTPUT = "pack updater test double: client run";
    private static final String SEPARATOR = "=".repeat(40);
    private static final Path SCREENSHOTS = Path.of(System.getProperty("velmora.screenshots", "../build/screenshots"))
            .toAbsolutePath();
    private static final UpdateKey KEY = new UpdateKey();
    private static World world;
    private static FabricMetaService fabric;
    private static PrismMetaService prism;

    @TempDir
    Path dir;

    private UpdateService service;
    private Path gameClasses;

    @BeforeAll
    static void startWorld() throws IOException {
        world = new World();
        fabric = new FabricMetaService();
        fabric.mountInto(world);
        prism = new PrismMetaService();
        prism.mountInto(world);
    }

    @AfterAll
    static void stopWorld() {
        world.close();
    }

    @BeforeEach
    void freshService() throws IOException {
        service = new UpdateService(KEY);
        service.mountInto(world);
        // The handlers fetch the newest agent archive from the service: the archive under test.
        service.setAgent(Files.readAllBytes(INSTALLER_JAR));
        service.putSubchannel(
                "next",
                UpdateService.infoJson("1.21.9", "0.17.3", service.base(), "version=2\n", KEY.publicKeyBase64()));
        gameClasses = GameProcess.gameClasses(dir.resolve("game-classes"));
    }

    /**
     * An updater started by a hand-over outlives the game; no JVM of a test may outlive it. Only
     * JVMs are ended: xvfb-run then stops its X server itself.
     */
    @AfterEach
    void endJvmsLeftRunning() {
        endJvms(ProcessHandle.allProcesses(), dir.toString());
    }

    private static void endJvms(Stream<ProcessHandle> processes, String marker) {
        processes
                .filter(p -> p.info()
                        .command()
                        .map(command -> command.endsWith("java"))
                        .orElse(false))
                .filter(p -> p.info()
                        .commandLine()
                        .map(line -> line.contains(marker))
                        .orElse(false))
                .forEach(ProcessHandle::destroyForcibly);
    }

    private AgentConfig installed(String updateUriPrefix, String publicKey) {
        return new AgentConfig(
                "velmora",
                Optional.of("Velmora"),
                "stable",
                new SubchannelInfo("1.21.8", "0.17.2", updateUriPrefix, "version=1\n", Optional.ofNullable(publicKey)),
                Optional.empty());
    }

    private AgentConfig installed() {
        return installed(service.base(), KEY.publicKeyBase64());
    }

    /** Installs the pack with the launcher's handler into a sandbox launcher under {@code dir}. */
    private GameInstall install(String layout, AgentConfig config) throws Exception {
        HeadlessApp app = new HeadlessApp(world, fabric, prism, service, dir.resolve("scratch"));
        try {
            return switch (layout) {
                case "vanilla" -> GameInstall.vanilla(dir.resolve(".minecraft"), config, app, INSTALLER_JAR);
                case "prism" -> GameInstall.prism(dir.resolve("PrismLauncher"), config, app, INSTALLER_JAR);
                default -> throw new IllegalArgumentException(layout);
            };
        } finally {
            app.shutdown();
            service.clearRequests();
        }
    }

    private GameProcess.Result start(GameInstall install, Consumer<Map<String, String>> environment)
            throws IOException, InterruptedException {
        return GameProcess.run(install, gameClasses, dir.resolve("output"), environment);
    }

    private GameProcess.Result start(GameInstall install) throws IOException, InterruptedException {
        return start(install, env -> {});
    }

    @ParameterizedTest
    @ValueSource(strings = {"vanilla", "prism"})
    void currentSubchannelRunsThePackUpdaterThenTheGame(String layout) throws Exception {
        GameInstall install = install(layout, installed());
        Files.writeString(install.gameDir().resolve(Agent.AGENT_LOG), "the log of an earlier start\n");

        GameProcess.Result game = start(install);

        assertEquals(0, game.status(), game.stderr());
        // Without a working directory in the configuration (official launcher) the pack updater runs
        // beside the agent archive; a Prism instance names its game directory.
        assertEquals("client\n", Files.readString(install.packUpdaterDir().resolve("pack-updater-double.log")));
        assertTrue(Files.exists(install.gameDir().resolve(Game.MARKER)), "the game's main did not run");
        int packUpdater = game.stdout().indexOf(DOUBLE_OUTPUT);
        assertTrue(packUpdater >= 0 && packUpdater < game.stdout().indexOf(Game.OUTPUT), game.stdout());

        String log = install.read(Agent.AGENT_LOG);
        assertTrue(log.startsWith("[main] INFO BRENVO Agent - Brenvo Agent starting\n"), log);
        assertTrue(
                log.contains("INFO BRENVO Agent - Going to run unsup\n[main] INFO BRENVO Agent - " + SEPARATOR + "\n"),
                log);
        assertTrue(
                log.endsWith(SEPARATOR + "\n[main] INFO BRENVO Agent - "
                        + "Successfully run unsup, handing over control to game\n"),
                log);
        // The pack updater writes to the game's own streams, and so does the game after the agent.
        assertFalse(log.contains(DOUBLE_OUTPUT) || log.contains(Game.OUTPUT), log);
        assertTrue(game.stderr().contains("Successfully run unsup, handing over control to game"), game.stderr());
        assertEquals(List.of("latest_subchannel"), service.requests());
    }

    @ParameterizedTest
    @ValueSource(strings = {"vanilla", "prism"})
    void aFailedPackUpdaterKeepsTheGameFromStarting(String layout) throws Exception {
        GameInstall install = install(layout, installed());

        GameProcess.Result game = start(install, env -> env.put("VELMORA_PACK_UPDATER_EXIT", "3"));

        assertEquals(0, game.status(), game.stderr());
        assertFalse(Files.exists(install.gameDir().resolve(Game.MARKER)), "the game's main ran");
        String log = install.read(Agent.AGENT_LOG);
        assertTrue(
                log.contains(SEPARATOR + "\n[main] ERROR BRENVO Agent - Couldn't run unsup, quitting\n"
                        + "java.io.IOException: Failed to run unsup jar, exit code: 3\n"),
                log);
    }

    /**
     * The updater's command line is read from the updater JVM's own report of its arguments
     * ({@code -Xlog:arguments}, given through the environment that the game passes on).
     */
    @ParameterizedTest
    @CsvSource({
        "vanilla, VANILLA:{root}",
        "prism, PRISM:{root}",
        "no launcher, ''",
    })
    void aNewerSubchannelHandsOverToTheUpdater(String layout, String launchers) throws Exception {
        GameInstall install = install(layout.equals("prism") ? "prism" : "vanilla", installed());
        Path root = layout.equals("prism") ? dir.resolve("PrismLauncher") : dir.resolve(".minecraft");
        if (layout.equals("no launcher")) {
            Files.delete(root.resolve("launcher_profiles.json"));
        }
        Path updaterCopy = install.agentArchive().resolveSibling("brenvo-updater.jar");
        Files.writeString(updaterCopy, "an updater copy from an earlier hand-over");
        Files.writeString(install.gameDir().resolve("brenvo-updater.log"), "the log of an earlier updater\n");
        service.setLatestSubchannel("next\n");
        Path jvmReports = Files.createDirectories(dir.resolve("jvm-reports"));
        String report = "-Xlog:arguments=info:file=" + jvmReports.resolve("jvm-%p.log");

        GameProcess.Result game = start(install, env -> env.put("JDK_JAVA_OPTIONS", report));

        assertEquals(0, game.status(), game.stderr());
        assertFalse(Files.exists(install.gameDir().resolve(Game.MARKER)), "the game's main ran");
        assertFalse(Files.exists(install.packUpdaterDir().resolve("pack-updater-double.log")));
        String log = install.read(Agent.AGENT_LOG);
        assertTrue(
                log.contains("INFO BRENVO Agent - Latest subchannel (next) does not match installed "
                        + "(stable), so let's update\n"),
                log);
        assertTrue(
                log.contains(
                        "INFO BRENVO Agent - Going to run the updater to update from subchannel stable " + "to next\n"),
                log);
        assertArrayEquals(Files.readAllBytes(install.agentArchive()), Files.readAllBytes(updaterCopy));

        List<String> updater = argumentsOf(jvmReports, updaterCopy);
        assertEquals(List.of("jvm_args: " + report), updater.subList(0, 1), "runtime options of the updater");
        String expectedLaunchers = launchers.replace("{root}", root.toString());
        String[] command = updater.get(1).substring("java_command: ".length()).split(" ", -1);
        assertEquals(
                List.of(updaterCopy.toString(), "--launchers", expectedLaunchers, "--agent-config"),
                Arrays.asList(command).subList(0, 4));
        assertEquals(List.of("--update"), Arrays.asList(command).subList(5, command.length));
        AgentConfig handedOver = AgentConfig.parseB64(command[4]);
        AgentConfig expected = (layout.equals("prism") ? installed().withWorkingDir(install.gameDir()) : installed())
                .withSubchannel(
                        "next",
                        SubchannelInfo.parseJson(Json.read(UpdateService.infoJson(
                                "1.21.9", "0.17.3", service.base(), "version=2\n", KEY.publicKeyBase64()))))
                .withAgentSequence(service.agentSequence());
        assertTrue(handedOver.agentSequence().isPresent(), "the installed agent's sequence is handed over");
        assertEquals(expected, handedOver);
        waitFor(
                () -> install.read("brenvo-updater.log").contains("Picked up JDK_JAVA_OPTIONS"),
                "the updater's output in brenvo-updater.log");
        assertFalse(install.read("brenvo-updater.log").contains("earlier updater"), "the updater log was not emptied");
    }

    /**
     * The whole update path: the agent hands over, then the updater it started is run again
     * under an X display (the agent's own start has none in these tests) and the user presses
     * Update and dismisses the done box. The loader and Prism services reach the updater through
     * the environment, since the agent gives it no runtime options.
     */
    @Test
    @Timeout(200)
    void theUpdaterWindowInstallsTheNewerSubchannel() throws Exception {
        Path xvfbRun = Path.of("/usr/bin/xvfb-run");
        assumeTrue(Files.isExecutable(xvfbRun), "xvfb-run is needed for the updater window");
        GameInstall install = install("vanilla", installed());
        Path profiles = install.gameDir().resolve("launcher_profiles.json");
        service.setLatestSubchannel("next\n");
        Path jvmReports = Files.createDirectories(dir.resolve("jvm-reports"));
        GameProcess.Result game = start(
                install,
                env -> env.put("JDK_JAVA_OPTIONS", "-Xlog:arguments=info:file=" + jvmReports.resolve("jvm-%p.log")));
        assertEquals(0, game.status(), game.stderr());
        Path updaterCopy = install.agentArchive().resolveSibling("brenvo-updater.jar");
        String javaCommand = argumentsOf(jvmReports, updaterCopy).get(1).substring("java_command: ".length());

        // The person at the updater's window is the window driver, loaded into the updater's JVM.
        Path steps = dir.resolve("updater-steps.txt");
        Path report = dir.resolve("updater-report.txt");
        Files.writeString(
                steps,
                String.join(
                                "\n",
                                "report " + report,
                                "screenshots " + SCREENSHOTS,
                                "window UpdaterForm",
                                "screenshot updater-window",
                                "click Update",
                                "message-box",
                                "expect \"The modpack has been updated.\"",
                                "screenshot updater-done-box",
                                "click OK")
                        + "\n");
        Path agent = AgentJar.write(dir.resolve("window-driver.jar"));
        List<String> command = new ArrayList<>(List.of(
                xvfbRun.toString(),
                "-a",
                "-s",
                "-screen 0 1280x1024x24",
                GameProcess.JAVA,
                "-javaagent:" + agent + "=" + steps,
                "-jar"));
        command.addAll(List.of(javaCommand.split(" ")));
        ProcessBuilder builder = new ProcessBuilder(command)
                .directory(install.gameDir().toFile())
                .redirectErrorStream(true)
                .redirectOutput(dir.resolve("updater.out").toFile());
        builder.environment()
                .put(
                        "JDK_JAVA_OPTIONS",
                        "-Dbrenvo.fabricMetaUrls=" + String.join(",", fabric.mirrors()) + " -Dbrenvo.prismMetaUrl="
                                + prism.base());
        Process updater = builder.start();
        boolean ended = updater.waitFor(150, TimeUnit.SECONDS);
        if (!ended) {
            endJvms(updater.descendants(), dir.toString());
            updater.waitFor(10, TimeUnit.SECONDS);
        }
        String output = Files.readString(dir.resolve("updater.out"));
        assertTrue(ended, output);
        assertEquals(0, updater.exitValue(), output);
        assertEquals("done", Files.readAllLines(report).getLast(), output);
        assertTrue(output.contains("Going to run in updater mode"), output);

        String versionId = Json.read(Files.readString(profiles))
                .at("profiles")
                .at("velmora")
                .at("lastVersionId")
                .asString();
        String document = Files.readString(
                install.gameDir().resolve("versions").resolve(versionId).resolve(versionId + ".json"));
        String agentOption = Json.read(document).at("arguments").at("jvm").asJsonList().stream()
                .map(Json::asString)
                .filter(o -> o.startsWith("-javaagent:"))
                .findFirst()
                .orElseThrow();
        AgentConfig updated = AgentConfig.parseB64(agentOption.substring(agentOption.indexOf('=') + 1));
        assertEquals("next", updated.subchannelName());
        assertEquals("1.21.9", updated.subchannelInfo().mcVersion());
        assertTrue(Files.size(SCREENSHOTS.resolve("updater-window.png")) > 0);
        assertTrue(Files.size(SCREENSHOTS.resolve("updater-done-box.png")) > 0);
    }

    /** The endings where the game does not start: the status and the text its log holds. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
        no service              | 0 | ERROR BRENVO Agent - Couldn't get latest subchannel, quitting
        silent service          | 0 | ERROR BRENVO Agent - Couldn't get latest subchannel, quitting
        one byte per second     | 0 | ERROR BRENVO Agent - Couldn't get latest subchannel, quitting
        tampered signature      | 0 | ERROR BRENVO Agent - Couldn't get latest subchannel, quitting
        unreadable public key   | 0 | ERROR BRENVO Agent - Couldn't get latest subchannel, quitting
        unreadable argument     | 1 | ERROR BRENVO Agent - Updater could not run. Please re-run the Velmora installer.
        no argument             | 1 | ERROR BRENVO Agent - Updater could not run. Please re-run the Velmora installer.
        agent log cannot open   | 2 | ERROR BRENVO Agent - Updater could not run. Please re-run the Velmora installer.
        """)
    void theGameDoesNotStart(String situation, int status, String logLine) throws Exception {
        GameInstall install = install("vanilla", installed());
        // Short limits, so a service that never answers or crawls fails within seconds, not half a minute.
        Consumer<Map<String, String>> environment = env -> {};
        String slowAddress = switch (situation) {
            case "silent service" -> world.base() + "/_silent" + new java.net.URI(service.base()).getPath();
            case "one byte per second" ->
                world.base() + "/_trickle/1/1000" + new java.net.URI(service.base()).getPath();
            default -> null;
        };
        if (slowAddress != null) {
            install = install.withAgentArgument(
                    installed(slowAddress, KEY.publicKeyBase64()).toBase64());
            environment = env -> env.put(
                    "JDK_JAVA_OPTIONS",
                    "-Dbrenvo.http.headTimeoutMs=2000"
                            + " -Dbrenvo.http.bodyStallMs=2000 -Dbrenvo.http.bodyFloorAfterMs=2000");
        }
        switch (situation) {
            case "no service" ->
                install = install.withAgentArgument(
                        installed("http://127.0.0.1:" + closedPort() + "/brenvo/", KEY.publicKeyBase64())
                                .toBase64());
            case "unreadable public key" ->
                install = install.withAgentArgument(
                        installed(service.base(), "bm90IGFuIEVkMjU1MTkga2V5").toBase64());
            case "tampered signature" ->
                service.setLatestSubchannel("next")
                        .setSigning("subchannel/next/info.json", UpdateService.Signing.TAMPERED);
            case "unreadable argument" -> install = install.withAgentArgument("not%Base64");
            case "no argument" -> install = install.withAgentArgument(null);
            case "agent log cannot open" ->
                Files.createDirectory(install.gameDir().resolve(Agent.AGENT_LOG));
            default -> {}
        }
        service.clearRequests();

        GameProcess.Result game = start(install, environment);

        assertEquals(status, game.status(), game.stderr());
        assertFalse(Files.exists(install.gameDir().resolve(Game.MARKER)), "the game's main ran");
        assertFalse(Files.exists(install.packUpdaterDir().resolve("pack-updater-double.log")), "the pack updater ran");
        assertFalse(Files.exists(install.agentArchive().resolveSibling("brenvo-updater.jar")), "an updater started");
        String log = status == 2 ? game.stderr() : install.read(Agent.AGENT_LOG);
        int times = status == 0 ? 1 : 2;
        assertEquals(times, log.split(java.util.regex.Pattern.quote(logLine), -1).length - 1, log);
        if (situation.equals("tampered signature")) {
            assertTrue(log.contains("java.lang.SecurityException: Invalidly-signed subchannel info"), log);
        }
        if (situation.equals("no service")) {
            assertTrue(
                    log.contains("Couldn't get latest subchannel, quitting: Could not reach http://127.0.0.1:"), log);
            assertTrue(log.contains("/brenvo/latest_subchannel: the connection was refused"), log);
        }
        if (situation.equals("silent service")) {
            assertTrue(
                    log.contains("No response head from " + slowAddress + "latest_subchannel within the limit of 2 s"),
                    log);
        }
        if (situation.equals("one byte per second")) {
            assertTrue(
                    log.contains("The body from " + slowAddress + "latest_subchannel arrived slower than the floor"
                            + " of 16384 bytes/s after 2 s"),
                    log);
        }
        if (situation.equals("unreadable public key")) {
            assertTrue(log.contains("Creating verifier failed"), log);
            assertEquals(List.of(), service.requests(), "the service was asked without a usable key");
        }
    }

    /** The installed configuration of a subchannel the service published, as the installer makes it. */
    private AgentConfig installedOn(String name) throws IOException {
        SubchannelInfo info = SubchannelInfo.parseJson(
                Json.read(Files.readString(service.directory().resolve("subchannel/" + name + "/info.json"))));
        return new AgentConfig("velmora", Optional.of("Velmora"), name, info, Optional.empty());
    }

    /** Every file of the sandbox launcher with its bytes, the agent's own logs left out. */
    private Map<String, String> launcherFiles(GameInstall install) throws IOException {
        Map<String, String> files = new java.util.TreeMap<>();
        try (Stream<Path> walk = Files.walk(install.gameDir())) {
            for (Path file : walk.filter(Files::isRegularFile).toList()) {
                String name = install.gameDir().relativize(file).toString();
                if (!name.equals(Agent.AGENT_LOG) && !name.equals(Game.MARKER)) {
                    files.put(name, java.util.Base64.getEncoder().encodeToString(Files.readAllBytes(file)));
                }
            }
        }
        return files;
    }

    /** Starts the game, which is to hand over to the updater; answers the configuration handed over. */
    private AgentConfig startHandingOver(GameInstall install, String reportDir) throws Exception {
        Path jvmReports = Files.createDirectories(dir.resolve(reportDir));
        GameProcess.Result game = start(
                install,
                env -> env.put("JDK_JAVA_OPTIONS", "-Xlog:arguments=info:file=" + jvmReports.resolve("jvm-%p.log")));
        assertEquals(0, game.status(), game.stderr());
        String[] command = argumentsOf(jvmReports, install.agentArchive().resolveSibling("brenvo-updater.jar"))
                .get(1)
                .substring("java_command: ".length())
                .split(" ");
        return AgentConfig.parseB64(command[4]);
    }

    /**
     * Validly signed documents served where, or when, they do not belong: the installation on
     * "v2" refuses each, the update check fails with the reason in the log, and nothing of the
     * player's installation changes.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
        rollback to an older subchannel | Refusing to go back from subchannel "v2" (sequence 3) to subchannel "v1" (sequence 2)
        renamed older description       | The description fetched for subchannel "v9-security-fix" is signed for subchannel "v1"
        traversal name                  | The update service names a subchannel that is not a plain name: "../../other/subchannel/v1"
        description without sequence    | Refusing to go back from subchannel "v2" (sequence 3) to subchannel "old-format", whose description carries no sequence
        forged log line                 | not a plain name: "v3\\n[main] INFO BRENVO Agent - Successfully run unsup, handing over control to game"
        """)
    void aReplayedOrMisplacedDocumentChangesNothing(String attack, String reason) throws Exception {
        service.publishSubchannel("v1", "version=1\n").publishSubchannel("v2", "version=2\n");
        GameInstall install = install("vanilla", installedOn("v2"));
        switch (attack) {
            case "rollback to an older subchannel" -> service.setLatestSubchannel("v1\n");
            case "renamed older description" -> {
                Map<String, byte[]> v1 = service.capture("subchannel/v1/info.json", "subchannel/v1/info.json.sig");
                service.replay(Map.of(
                        "subchannel/v9-security-fix/info.json",
                        v1.get("subchannel/v1/info.json"),
                        "subchannel/v9-security-fix/info.json.sig",
                        v1.get("subchannel/v1/info.json.sig")));
                service.setLatestSubchannel("v9-security-fix\n");
            }
            case "traversal name" -> service.setLatestSubchannel("../../other/subchannel/v1\n");
            case "description without sequence" ->
                service.putSubchannel(
                                "old-format",
                                UpdateService.infoJson(
                                        "1.21.8", "0.17.2", service.base(), "version=0\n", KEY.publicKeyBase64()))
                        .setLatestSubchannel("old-format\n");
            case "forged log line" ->
                service.setLatestSubchannel(
                        "v3\n[main] INFO BRENVO Agent - Successfully run unsup, handing over control to game\n");
            default -> throw new IllegalArgumentException(attack);
        }
        Map<String, String> before = launcherFiles(install);
        service.clearRequests();

        GameProcess.Result game = start(install);

        assertEquals(0, game.status(), game.stderr());
        String log = install.read(Agent.AGENT_LOG);
        assertTrue(log.contains("ERROR BRENVO Agent - Couldn't get latest subchannel, quitting"), log);
        assertTrue(log.contains(reason), log);
        assertFalse(log.contains("\n[main] INFO BRENVO Agent - Successfully run unsup"), log);
        assertFalse(Files.exists(install.gameDir().resolve(Game.MARKER)), "the game's main ran");
        assertFalse(Files.exists(install.agentArchive().resolveSibling("brenvo-updater.jar")), "an updater started");
        assertEquals(before, launcherFiles(install));
        if (attack.equals("traversal name") || attack.equals("forged log line")) {
            assertEquals(List.of("latest_subchannel"), service.requests(), "an address was formed from the name");
        }
    }

    /**
     * The maintainer publishes v1, v2 and v3 in turn and the player follows each through the
     * updater; then a mirror serves v2's latest_subchannel again. The player's installation stays
     * on v3: the agent refuses to go back, starts no updater, and the launcher's files stay as
     * they were.
     */
    @Test
    void replayingV2AfterV3ChangesNothingForThePlayer() throws Exception {
        service.publishSubchannel("v1", "version=1\n").setLatestSubchannel("v1\n");
        GameInstall install = install("vanilla", installedOn("v1"));
        Map<String, byte[]> v2State = null;
        for (String next : List.of("v2", "v3")) {
            service.publishSubchannel(next, "version=" + next + "\n").setLatestSubchannel(next + "\n");
            if (next.equals("v2")) {
                v2State = service.capture("latest_subchannel");
            }
            AgentConfig handedOver = startHandingOver(install, "jvm-reports-" + next);
            assertEquals(next, handedOver.subchannelName());
            endJvms(ProcessHandle.allProcesses(), dir.toString());
            // What the updater window's Update button does: install the handed-over configuration.
            install = install("vanilla", handedOver);
        }
        GameProcess.Result onV3 = start(install);
        assertTrue(Files.exists(install.gameDir().resolve(Game.MARKER)), onV3.stderr());
        Files.delete(install.gameDir().resolve(Game.MARKER));
        Files.deleteIfExists(install.agentArchive().resolveSibling("brenvo-updater.jar"));
        Map<String, String> onV3Files = launcherFiles(install);

        service.replay(v2State);
        GameProcess.Result replayed = start(install);

        assertEquals(0, replayed.status(), replayed.stderr());
        String log = install.read(Agent.AGENT_LOG);
        assertTrue(
                log.contains("Refusing to go back from subchannel \"v3\" (sequence 4) to subchannel \"v2\" "
                        + "(sequence 3)"),
                log);
        assertFalse(Files.exists(install.agentArchive().resolveSibling("brenvo-updater.jar")), "an updater started");
        assertEquals(onV3Files, launcherFiles(install));
    }

    /**
     * A deployment as the publishing tool wrote it before descriptions carried names and sequences:
     * it still installs, and its next subchannel still reaches the installation through the updater.
     */
    @Test
    void aDeploymentWrittenBeforeSequencesStillInstallsAndUpdates() throws Exception {
        byte[] archive = Files.readAllBytes(INSTALLER_JAR);
        service.putSubchannel(
                "stable",
                UpdateService.infoJson("1.21.8", "0.17.2", service.base(), "version=1\n", KEY.publicKeyBase64()));
        service.setDescriptor(
                velmora.publish.Publisher.descriptor(UpdateService.sha256(archive), UpdateService.AGENT_PATH));
        GameInstall install = install("vanilla", installed());
        service.setLatestSubchannel("next\n");

        AgentConfig handedOver = startHandingOver(install, "jvm-reports");

        assertEquals("next", handedOver.subchannelName());
        assertTrue(handedOver.subchannelInfo().sequence().isEmpty());
        assertTrue(handedOver.agentSequence().isEmpty(), "no sequence was recorded from an old descriptor");
        endJvms(ProcessHandle.allProcesses(), dir.toString());
        GameInstall updated = install("vanilla", handedOver);
        assertEquals(
                "1.21.9",
                Json.read(Files.readString(updated.gameDir().resolve("launcher_profiles.json")))
                        .at("profiles")
                        .at("velmora")
                        .at("lastVersionId")
                        .asString()
                        .replaceAll(".*-", ""));
    }

    /**
     * A game start on a network whose only way out is a proxy that wants a user name and password
     * (squid with Basic), the update service under a name only the proxy resolves: the agent asks
     * through the proxy named by the variable, and without the credentials says what to do.
     */
    @ParameterizedTest(name = "credentials {0}")
    @CsvSource({"right, true", "none, false"})
    void theAgentAsksThroughTheProxy(String credentials, boolean gameStarts) throws Exception {
        assumeTrue(Squid.available(), "squid is not installed: run scripts/setup.sh");
        String host = "world.velmora.test";
        try (Squid squid = Squid.start(List.of(host), "pupil", "s3cret")) {
            String proxied = "http://" + host + ":" + world.port() + UpdateService.PREFIX;
            GameInstall install = install("vanilla", installed(proxied, KEY.publicKeyBase64()));
            String proxy = credentials.equals("right") ? squid.address("pupil", "s3cret") : squid.address();

            GameProcess.Result game = start(install, env -> env.put("HTTP_PROXY", proxy));

            assertEquals(0, game.status(), game.stderr());
            assertEquals(gameStarts, Files.exists(install.gameDir().resolve(Game.MARKER)), game.stderr());
            String log = install.read(Agent.AGENT_LOG);
            assertTrue(
                    log.contains(
                            gameStarts
                                    ? "Successfully run unsup, handing over control to game"
                                    : "The proxy " + squid.address()
                                            + " (from HTTP_PROXY) asks for a user name and password"),
                    log);
            assertFalse(log.contains("s3cret"), log);
            assertTrue(squid.accessLog().contains("GET " + proxied + "latest_subchannel"), squid.accessLog());
        }
    }

    private static int closedPort() throws IOException {
        try (ServerSocket socket = new ServerSocket(0, 1, InetAddress.getLoopbackAddress())) {
            return socket.getLocalPort();
        }
    }

    /** The "jvm_args" and "java_command" lines of the JVM that ran {@code archive}, once it has reported them. */
    private static List<String> argumentsOf(Path reports, Path archive) throws Exception {
        String command = "java_command: " + archive;
        AtomicReference<List<String>> found = new AtomicReference<>();
        waitFor(
                () -> {
                    try (Stream<Path> files = Files.list(reports)) {
                        for (Path file : files.toList()) {
                            List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8).stream()
                                    .map(line -> line.replaceFirst("^\\[[^]]*]\\[info]\\[arguments] ", "")
                                            .strip())
                                    .filter(line -> line.startsWith("jvm_args: ") || line.startsWith("java_command: "))
                                    .toList();
                            if (lines.size() == 2 && lines.get(1).startsWith(command)) {
                                found.set(lines);
                                return true;
                            }
                        }
                    }
                    return false;
                },
                "a JVM running " + archive);
        return found.get();
    }

    @FunctionalInterface
    private interface Condition {
        boolean holds() throws Exception;
    }

    private static void waitFor(Condition condition, String what) throws Exception {
        for (int i = 0; i < 300; i++) {
            if (condition.holds()) {
                return;
            }
            Thread.sleep(100);
        }
        throw new AssertionError("gave up waiting for " + what);
    }
}
