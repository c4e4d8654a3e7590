package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import mjson.Json;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.common.AtomicFiles;
import velmora.testkit.InstallServices;
import velmora.testkit.World;
import velmora.testkit.update.UpdateService;

/**
 * Installing, removing and reporting without a window, against the local world, in
 * sandbox homes. The process cases run the application's own entry in a headless
 * child JVM with no display in its environment.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class UnattendedTest {
    private static InstallServices services;

    @TempDir
    Path sandbox;

    @BeforeAll
    static void startWorld() throws IOException {
        CarriedPackUpdater.assume();
        services = InstallServices.start();
    }

    @AfterAll
    static void stopWorld() {
        if (services != null) {
            services.close();
        }
    }

    record Ending(int status, String stdout, String stderr) {}

    /**
     * A home as a player has it: an official launcher root whose profiles file is laid out
     * by hand with a profile of the player's own, a store edition's file beside it, and a
     * Prism root with an instance of the player's own.
     */
    static Path playerHome(Path home) throws IOException {
        Path minecraft = Files.createDirectories(home.resolve(".minecraft"));
        Files.writeString(minecraft.resolve("launcher_profiles.json"), """
                {
                  "profiles" : {
                    "mine" : { "name" : "My own", "type" : "custom", "lastVersionId" : "1.21.8" }
                  },
                  "settings" : { "locale" : "de_DE" },
                  "version" : 3
                }
                """);
        Files.writeString(
                minecraft.resolve("launcher_profiles_microsoft_store.json"), "{\"profiles\":{},\"version\":3}\r\n");
        Path prismRoot = Files.createDirectories(home.resolve(".local/share/PrismLauncher"));
        Files.writeString(prismRoot.resolve("prismlauncher.cfg"), "InstanceDir=instances\n");
        Path own = Files.createDirectories(prismRoot.resolve("instances/mine"));
        Files.writeString(own.resolve("instance.cfg"), "[General]\nname=Mine\niconKey=default\n");
        return home;
    }

    /** Every regular file below {@code root} with its bytes in hexadecimal. */
    static Map<String, String> files(Path root) throws IOException {
        Map<String, String> files = new TreeMap<>();
        try (Stream<Path> walk = Files.walk(root)) {
            for (Path file : walk.filter(Files::isRegularFile).toList()) {
                files.put(root.relativize(file).toString(), HexFormat.of().formatHex(Files.readAllBytes(file)));
            }
        }
        return files;
    }

    static List<String> serviceProperties() {
        return List.of(
                "-Dbrenvo.updateUrl=" + services.updates().base(),
                "-Dbrenvo.prismMetaUrl=" + services.prism().base(),
                "-Dbrenvo.fabricMetaUrls=" + String.join(",", services.fabric().mirrors()));
    }

    private static Ending runProcess(Path home, Path scratch, List<String> jvmOptions, String... args)
            throws Exception {
        List<String> options = new ArrayList<>(serviceProperties());
        options.addAll(jvmOptions);
        return runApp(home, scratch, options, args);
    }

    /**
     * {@code App.main} in a child JVM: headless, no display in its environment, the home
     * given; {@code jvmOptions} name the services.
     */
    static Ending runApp(Path home, Path scratch, List<String> jvmOptions, String... args) throws Exception {
        return runApp(home, scratch, jvmOptions, Map.of(), args);
    }

    /** The same with these variables added to its environment. */
    static Ending runApp(
            Path home, Path scratch, List<String> jvmOptions, Map<String, String> environment, String... args)
            throws Exception {
        List<String> command = new ArrayList<>(List.of(
                Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Djava.awt.headless=true",
                "-Duser.home=" + home,
                "-Djava.io.tmpdir=" + scratch));
        command.addAll(jvmOptions);
        command.addAll(List.of("-cp", System.getProperty("java.class.path"), App.class.getName()));
        command.addAll(List.of(args));
        Files.createDirectories(scratch);
        Path out = scratch.resolve("stdout");
        Path err = scratch.resolve("stderr");
        ProcessBuilder builder =
                new ProcessBuilder(command).redirectOutput(out.toFile()).redirectError(err.toFile());
        builder.environment().remove("DISPLAY");
        builder.environment().remove("WAYLAND_DISPLAY");
        builder.environment().remove("XAUTHORITY");
        builder.environment().putAll(environment);
        Process process = builder.start();
        if (!process.waitFor(90, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            fail("the installer did not end; stderr:\n" + Files.readString(err, StandardCharsets.UTF_8));
        }
        return new Ending(
                process.exitValue(),
                Files.readString(out, StandardCharsets.UTF_8),
                Files.readString(err, StandardCharsets.UTF_8));
    }

    /** The same entry in this JVM, with the launcher-open answer and the home given. */
    private Ending runHere(Path home, boolean launcherOpen, String... args) throws IOException {
        // Each run stands for a fresh process, with a scratch directory of its own.
        return WholeInstall.unattended(services, home, sandbox.resolve("scratch"), launcherOpen, args);
    }

    private static String root(Path home, String type) {
        return switch (type) {
            case "PRISM" -> home.resolve(".local/share/PrismLauncher").toString();
            default -> home.resolve(".minecraft").toString();
        };
    }

    @ParameterizedTest
    @CsvSource({
        "VANILLA, launcher_profiles.json",
        "XBOX, launcher_profiles_microsoft_store.json",
        "PRISM, instances/velmora/instance.cfg"
    })
    void installThenUninstallLeavesTheLauncherFilesAsTheyWere(String type, String written) throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        Map<String, String> before = files(home);

        Ending install = runProcess(
                home, sandbox.resolve("install"), List.of(), "--install", "--launcher", type + "=" + root(home, type));
        assertEquals(0, install.status(), install.stderr());
        String rootName = type.equals("PRISM") ? ".local/share/PrismLauncher/" : ".minecraft/";
        assertTrue(
                files(home).containsKey(rootName + written),
                files(home).keySet().toString());
        assertFalse(install.stdout().contains("INFO"), "log lines stay on standard error:\n" + install.stdout());

        Ending uninstall = runProcess(
                home,
                sandbox.resolve("uninstall"),
                List.of(),
                "--uninstall",
                "--launcher",
                type + "=" + root(home, type));
        assertEquals(0, uninstall.status(), uninstall.stderr());
        assertTrue(uninstall.stdout().contains("The modpack has been uninstalled."), uninstall.stdout());

        // The copy from before the first change stays, as a safety net; everything else is as it was.
        Map<String, String> after = files(home);
        if (!type.equals("PRISM")) {
            String profiles = ".minecraft/" + written;
            assertEquals(before.get(profiles), after.remove(profiles + AtomicFiles.BACKUP_SUFFIX), "backup");
        }
        assertEquals(before, after);
        assertFalse(Files.exists(home.resolve(".minecraft/velmora-reserved")));
        assertFalse(Files.exists(home.resolve(".local/share/PrismLauncher/instances/velmora")));
    }

    @Test
    void uninstallRemovesOnlyWhatTheInstallationWrote() throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        Path minecraft = home.resolve(".minecraft");
        Path prismRoot = home.resolve(".local/share/PrismLauncher");
        for (String type : List.of("VANILLA", "PRISM")) {
            Ending install = runHere(home, false, "--install", "--launcher", type);
            assertEquals(0, install.status(), install.stderr());
        }
        // What the game and the pack updater leave, and a profile the player adds afterwards.
        Path mod = Files.createDirectories(minecraft.resolve("velmora-reserved/velmora/mods"))
                .resolve("pack-mod.jar");
        Files.writeString(mod, "fetched by the pack updater");
        Path world = Files.createDirectories(prismRoot.resolve("instances/velmora/.minecraft/saves/World"))
                .resolve("level.dat");
        Files.writeString(world, "the player's world");
        Path profilesFile = minecraft.resolve("launcher_profiles.json");
        Json profiles = Json.read(Files.readString(profilesFile));
        profiles.at("profiles").set("later", Json.object("name", "Added later", "type", "custom"));
        Files.writeString(profilesFile, profiles.toString());

        for (String type : List.of("VANILLA", "PRISM")) {
            Ending uninstall = runHere(home, false, "--uninstall", "--launcher", type);
            assertEquals(0, uninstall.status(), uninstall.stderr());
        }

        assertEquals("fetched by the pack updater", Files.readString(mod));
        assertEquals("the player's world", Files.readString(world));
        Json left = Json.read(Files.readString(profilesFile)).at("profiles");
        assertEquals(
                List.of("later", "mine"),
                left.asJsonMap().keySet().stream().sorted().toList());
        assertEquals(
                List.of("pack-mod.jar"),
                list(minecraft.resolve("velmora-reserved/velmora")).stream()
                        .flatMap(p -> Files.isDirectory(p) ? list(p).stream() : Stream.of(p))
                        .map(p -> p.getFileName().toString())
                        .toList());
        assertFalse(Files.exists(minecraft.resolve("versions")), "the versions folder the installation made is gone");
        Path instance = prismRoot.resolve("instances/velmora");
        assertFalse(Files.exists(instance.resolve("instance.cfg")), "Prism no longer lists the instance");
        assertFalse(Files.exists(instance.resolve("patches")));
        assertFalse(Files.exists(instance.resolve("libraries")));
        assertTrue(Files.exists(prismRoot.resolve("instances/mine/instance.cfg")));
    }

    @Test
    void uninstallTakesTheOneInstallationWhateverItsNameAndNeverGuessesBetweenSeveral() throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        String vanilla = "VANILLA=" + root(home, "VANILLA");
        assertEquals(
                0,
                runHere(home, false, "--install", "--launcher", vanilla, "--profile-name", "Computer Club")
                        .status());
        assertEquals(0, runHere(home, false, "--install", "--launcher", vanilla).status());
        Map<String, String> both = files(home);
        String installed = "computer-club (\"Computer Club\"), velmora (\"Velmora\")";

        record Refused(String[] args, String message) {}
        for (Refused refused : List.of(
                new Refused(
                        new String[] {"--uninstall", "--launcher", vanilla},
                        "error: Minecraft Launcher at " + root(home, "VANILLA")
                                + " holds 2 installations of the modpack: " + installed
                                + "; say which with --profile-name. Nothing was changed."),
                new Refused(
                        new String[] {"--uninstall", "--launcher", vanilla, "--profile-name", "Other Club"},
                        "error: no installation named other-club in Minecraft Launcher at " + root(home, "VANILLA")
                                + "; installed there: " + installed + ". Nothing was changed."))) {
            Ending ending = runHere(home, false, refused.args());
            assertEquals(1, ending.status(), ending.stderr());
            assertEquals(refused.message(), ending.stderr().strip());
            assertEquals(both, files(home));
        }

        Ending named = runHere(home, false, "--uninstall", "--launcher", vanilla, "--profile-name", "Velmora");
        assertEquals(0, named.status(), named.stderr());
        Ending theOne = runHere(home, false, "--uninstall", "--launcher", vanilla);
        assertEquals(0, theOne.status(), theOne.stderr());
        assertTrue(theOne.stdout().startsWith("Removing computer-club from "), theOne.stdout());
        assertEquals(
                List.of("mine"),
                List.copyOf(Json.read(Files.readString(Path.of(root(home, "VANILLA"), "launcher_profiles.json")))
                        .at("profiles")
                        .asJsonMap()
                        .keySet()));
    }

    private static List<Path> list(Path dir) {
        try (Stream<Path> entries = Files.list(dir)) {
            return entries.sorted().toList();
        } catch (IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
    }

    @Test
    void theOpenOfficialLauncherStopsBothWaysUnlessYesIsGiven() throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        Map<String, String> before = files(home);

        Ending refused = runHere(home, true, "--install", "--launcher", "VANILLA");
        assertEquals(2, refused.status(), refused.stderr());
        assertTrue(
                refused.stderr()
                        .contains("The Minecraft launcher seems to be open. Please close it before "
                                + "continuing. Or add --yes"),
                refused.stderr());
        assertEquals(before, files(home), "nothing written while the launcher is open");

        Ending installed = runHere(home, true, "--install", "--launcher", "VANILLA", "--yes");
        assertEquals(0, installed.status(), installed.stderr());
        Map<String, String> installedFiles = files(home);

        Ending notRemoved = runHere(home, true, "--uninstall", "--launcher", "VANILLA");
        assertEquals(2, notRemoved.status(), notRemoved.stderr());
        assertEquals(installedFiles, files(home));

        // Prism's running state is not tested, as in the window.
        assertEquals(0, runHere(home, true, "--install", "--launcher", "PRISM").status());
    }

    @Test
    void progressIsOneLinePerStepInTheWindowsWords() throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        Ending ending = runHere(home, false, "--install", "--launcher", "PRISM", "--profile-name", "Club Pack");
        assertEquals(0, ending.status(), ending.stderr());
        assertEquals(
                List.of(
                        "Installing to: Prism Launcher at " + root(home, "PRISM"),
                        "Installing",
                        "Waiting for Prism Launcher to close",
                        "Installing Brenvo",
                        "Installing unsup",
                        "Determining metadata URL",
                        "Downloading Minecraft version",
                        "Installing Minecraft version",
                        "Installing Minecraft profile",
                        "The modpack has been installed."),
                ending.stdout().lines().toList());
        // The profile name is turned into the instance's name as the settings dialog does it.
        Path cfg = Path.of(root(home, "PRISM"), "instances/club-pack/instance.cfg");
        assertTrue(Files.readString(cfg).contains("name=Club Pack"), Files.readString(cfg));
    }

    @ParameterizedTest
    @CsvSource(
            delimiter = '|',
            value = {
                "--install --launcher STEAM                 | unknown launcher type STEAM (use XBOX, VANILLA, PRISM)",
                "--install                                  | --launcher TYPE[=ROOT] is needed with --install",
                "--install --launcher VANILLA --json        | --json goes with --status only",
                "--install --uninstall --launcher VANILLA   | give one of --install, --uninstall and --status",
                "--install --launcher VANILLA --frobnicate  | unknown argument --frobnicate",
                "--install --launcher VANILLA --profile-name | --profile-name needs a value",
                "--install --launcher VANILLA=/nowhere      | no Minecraft Launcher at /nowhere (it holds no launcher_profiles.json)",
                "--uninstall --launcher PRISM=/nowhere      | no Prism Launcher at /nowhere (it holds no instances folder)",
            })
    void mistakesGetOneClearLineAndChangeNothing(String args, String message) throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        Map<String, String> before = files(home);
        Ending ending = runHere(home, false, args.trim().split(" +"));
        assertEquals(1, ending.status(), ending.stderr());
        assertEquals("error: " + message, ending.stderr().lines().findFirst().orElseThrow());
        assertEquals(before, files(home));
    }

    @Test
    void withoutTheLauncherKindOnTheMachineItSaysHowToNameIt() throws Exception {
        Path home = Files.createDirectories(sandbox.resolve("empty-home"));
        Ending ending = runHere(home, false, "--install", "--launcher", "prism");
        assertEquals(1, ending.status());
        assertEquals(
                "error: no Prism Launcher found on this machine; name its folder with --launcher PRISM=<folder>",
                ending.stderr().strip());
        Ending status = runHere(home, false, "--status", "--json");
        assertEquals(0, status.status(), status.stderr());
        assertEquals(Json.read("{\"launchers\":[]}"), Json.read(status.stdout()));
    }

    @Test
    void statusTellsWhatIsInstalledAndWhetherANewerSubchannelWaits() throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        assertEquals(
                0, runHere(home, false, "--install", "--launcher", "VANILLA").status());

        Ending current = runProcess(home, sandbox.resolve("status"), List.of(), "--status");
        assertEquals(0, current.status(), current.stderr());
        assertEquals(
                List.of(
                        "Minecraft Launcher from Microsoft Store at " + root(home, "XBOX") + ": not installed",
                        "Minecraft Launcher at " + root(home, "VANILLA")
                                + ": installed as \"Velmora\" (profile velmora), "
                                + "subchannel stable (sequence 1), agent sequence 1, up to date",
                        "Prism Launcher at " + root(home, "PRISM") + ": not installed"),
                current.stdout().lines().toList());

        services.updates()
                .putSubchannel(
                        "autumn",
                        UpdateService.infoJson(
                                "1.21.8",
                                "0.17.2",
                                services.updates().base(),
                                "version=2\n",
                                services.updates().publicKeyBase64()));
        services.updates().setLatestSubchannel("autumn");
        try {
            Ending json =
                    runProcess(home, sandbox.resolve("json"), List.of(), "--status", "--json", "--launcher", "VANILLA");
            assertEquals(0, json.status(), json.stderr());
            Json launchers = Json.read(json.stdout()).at("launchers");
            assertEquals(1, launchers.asJsonList().size());
            Json pack = launchers.at(0).at("installations").at(0);
            assertEquals("VANILLA", launchers.at(0).at("type").asString());
            assertEquals("velmora", pack.at("installName").asString());
            assertEquals("Velmora", pack.at("profileName").asString());
            assertEquals("stable", pack.at("subchannel").asString());
            assertEquals(1, pack.at("sequence").asLong());
            assertEquals(1, pack.at("agentSequence").asLong());
            assertEquals("autumn", pack.at("latestSubchannel").asString());
            assertTrue(pack.at("newerSubchannelWaits").asBoolean());
        } finally {
            services.updates().setLatestSubchannel("stable");
        }
    }

    @Test
    void statusSaysWhenTheUpdateServiceDoesNotAnswer() throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        // Installed from an update service that is gone by the time of the question.
        try (World gone = new World()) {
            UpdateService goneUpdates = new UpdateService();
            goneUpdates.mountInto(gone);
            Ending install = runProcess(
                    home,
                    sandbox.resolve("install"),
                    List.of("-Dbrenvo.updateUrl=" + goneUpdates.base()),
                    "--install",
                    "--launcher",
                    "PRISM");
            assertEquals(0, install.status(), install.stderr());
        }
        Ending status = runProcess(home, sandbox.resolve("status"), List.of(), "--status", "--launcher", "PRISM");
        assertEquals(0, status.status(), status.stderr());
        assertTrue(
                status.stdout()
                        .startsWith("Prism Launcher at " + root(home, "PRISM") + ": installed as \"Velmora\" "
                                + "(instance velmora), subchannel stable (sequence 1), agent sequence 1, could not ask the"
                                + " update service: "),
                status.stdout());
        assertTrue(status.stdout().contains("/latest_subchannel: the connection was refused"), status.stdout());
    }

    /** An unreachable service: one line that names the address and the cause; the stack trace in a file. */
    @Test
    void aFailedInstallSaysWhyInOneLine() throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        String gone;
        try (World world = new World()) {
            gone = world.base() + "/brenvo/";
        }
        Path scratch = sandbox.resolve("install");
        Ending install =
                runProcess(home, scratch, List.of("-Dbrenvo.updateUrl=" + gone), "--install", "--launcher", "PRISM");

        assertEquals(1, install.status(), install.stderr());
        List<String> lines = install.stderr().lines().toList();
        assertEquals(
                List.of("Problem installing modpack: could not get the latest subchannel: Could not reach " + gone
                        + "latest_subchannel: the connection was refused (nothing listens at port "
                        + java.net.URI.create(gone).getPort() + " of 127.0.0.1)"),
                lines.stream().filter(line -> line.startsWith("Problem")).toList());
        assertTrue(lines.stream().noneMatch(line -> line.startsWith("\tat ")), install.stderr());
        String logged = lines.stream()
                .filter(line -> line.contains("ERROR Velmora Installer - Error in install: "))
                .findFirst()
                .orElseThrow(() -> new AssertionError(install.stderr()));
        Path details = Path.of(logged.substring(logged.indexOf("(details in ") + 12, logged.length() - 1));
        assertEquals(scratch, details.getParent());
        assertTrue(Files.readString(details).contains("\tat "), "no stack trace in " + details);
    }

    @Test
    void theHeadlessPathLoadsNothingOfTheWindowingToolkit() throws Exception {
        Path home = playerHome(sandbox.resolve("home"));
        Path classes = sandbox.resolve("classes.txt");
        String log = "-Xlog:class+load=info:file=" + classes;
        for (String[] args : List.of(
                new String[] {"--install", "--launcher", "VANILLA"},
                new String[] {"--status", "--json"},
                new String[] {"--uninstall", "--launcher", "VANILLA"})) {
            Ending ending = runProcess(home, sandbox.resolve("run"), List.of(log), args);
            assertEquals(0, ending.status(), ending.stderr());
            List<String> toolkit = Files.readAllLines(classes).stream()
                    .filter(line -> line.contains(" java.awt.")
                            || line.contains(" javax.swing.")
                            || line.contains(" sun.awt.")
                            || line.contains(" javax.imageio."))
                    .toList();
            assertEquals(List.of(), toolkit, String.join(" ", args));
        }
    }
}
