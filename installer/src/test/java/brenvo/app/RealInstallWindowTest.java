package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static velmora.testkit.windows.WindowDriver.onEdt;

import brenvo.installer.Launcher;
import brenvo.installer.LauncherType;
import brenvo.meta.ServiceSettings;
import brenvo.model.AgentConfig;
import brenvo.util.DownloadUtil;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import javax.swing.JDialog;
import mjson.Json;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.EnumSource;
import velmora.testkit.InstallServices;
import velmora.testkit.windows.WindowDriver;

/**
 * As a new user would: the real installer window with the real handlers, against the
 * local world, into a sandbox launcher root; press Install, then look at the files.
 */
@Timeout(value = 90, unit = TimeUnit.SECONDS)
class RealInstallWindowTest {
    private static InstallServices services;
    private static WindowDriver gui;

    @TempDir
    Path home;

    @BeforeAll
    static void startWorld() throws IOException {
        Display.require();
        CarriedPackUpdater.assume();
        services = InstallServices.start();
        gui = new WindowDriver();
    }

    @AfterAll
    static void stopWorld() {
        if (services != null) {
            services.close();
        }
    }

    private int installWithTheWindow(Launcher launcher, String screenshot) throws Exception {
        Outcome outcome = pressInstall(launcher, screenshot);
        assertEquals(0, outcome.status(), outcome.message());
        assertEquals("Done", outcome.buttonText());
        return outcome.status();
    }

    /** What the window ended with: the exit status, the message box's text, the install button's text. */
    private record Outcome(int status, String message, String buttonText) {}

    private Outcome pressInstall(Launcher launcher, String screenshot) throws Exception {
        CompletableFuture<Integer> exit = new CompletableFuture<>();
        App app = newApp(launcher, exit);
        Thread main = Thread.ofPlatform().name("main-under-test").start(app::start);
        try {
            InstallerForm form =
                    gui.window("the installer window", InstallerForm.class, f -> f == InstallerGui.installerForm());
            gui.click(form.installButton());
            JDialog box = gui.messageBox();
            gui.screenshot(box, screenshot);
            String message = WindowDriver.messageOf(box);
            gui.clickButton(box, "OK");
            int status = exit.get(60, TimeUnit.SECONDS);
            return new Outcome(status, message, onEdt(() -> form.installButton().getText()));
        } finally {
            InstallerGui.disposeAll();
            main.join(5_000);
            app.shutdownNow();
        }
    }

    /** The application as the bootstrap starts it, for one launcher, against the local world. */
    private static App newApp(Launcher launcher, CompletableFuture<Integer> exit) {
        AgentConfig preset = App.DEFAULT_AGENT_CONFIG;
        preset = preset.withSubchannel(
                preset.subchannelName(),
                preset.subchannelInfo().withUpdateUriPrefix(services.updates().base()));
        AppEnvironment environment = new AppEnvironment(
                new ServiceSettings(
                        services.fabric().mirrors(),
                        services.prism().base(),
                        ServiceSettings.DEFAULT_PRODUCT_URL,
                        Optional.empty()),
                // Each run stands for a fresh process, with a scratch directory of its own.
                new DownloadUtil(),
                List::of,
                type -> type.handler,
                () -> false,
                exit::complete);
        return new App(Optional.of(List.of(launcher)), Optional.of(preset), false, environment);
    }

    @Test
    void theWindowShowsWhatTheLauncherHoldsAlready() throws Exception {
        Path root = Files.createDirectories(home.resolve(".minecraft"));
        Files.writeString(root.resolve("launcher_profiles.json"), "{\"profiles\":{},\"version\":3}");
        Launcher launcher = new Launcher(LauncherType.VANILLA, root);
        App first = newApp(launcher, new CompletableFuture<>());
        Thread main = Thread.ofPlatform().name("main-under-test").start(first::start);
        try {
            InstallerForm form =
                    gui.window("the installer window", InstallerForm.class, f -> f == InstallerGui.installerForm());
            // Nothing there yet: the line stays hidden once the launcher has been read.
            first.installationsIn(launcher).get(30, TimeUnit.SECONDS);
            assertEquals(false, onEdt(() -> form.installedLine().isVisible()));
        } finally {
            InstallerGui.disposeAll();
            main.join(5_000);
            first.shutdownNow();
        }

        installWithTheWindow(launcher, "real-install-before-again");
        App again = newApp(launcher, new CompletableFuture<>());
        main = Thread.ofPlatform().name("main-under-test").start(again::start);
        try {
            InstallerForm form =
                    gui.window("the installer window", InstallerForm.class, f -> f == InstallerGui.installerForm());
            gui.waitFor("the installed line", () -> form.installedLine().isVisible());
            gui.screenshot(form, "real-install-window-installed-there");
            assertEquals(
                    "Installed there now: \"Velmora\", subchannel stable (sequence 1), agent sequence 1",
                    onEdt(() -> form.installedLine().getText()));
        } finally {
            InstallerGui.disposeAll();
            main.join(5_000);
            again.shutdownNow();
        }
    }

    @Test
    void installingIntoTheOfficialLauncherWritesItsFiles() throws Exception {
        Path root = Files.createDirectories(home.resolve(".minecraft"));
        Files.writeString(root.resolve("launcher_profiles.json"), "{\"profiles\":{},\"version\":3}");
        installWithTheWindow(new Launcher(LauncherType.VANILLA, root), "real-install-vanilla-done");

        Json profile = Json.read(Files.readString(root.resolve("launcher_profiles.json")))
                .at("profiles")
                .at("velmora");
        String versionId = profile.at("lastVersionId").asString();
        Path version = root.resolve("versions").resolve(versionId).resolve(versionId + ".json");
        assertTrue(Files.isRegularFile(version), version.toString());
        assertTrue(Files.readString(version).contains("-javaagent:"));
        for (String file : List.of("brenvo.jar", "unsup.jar", "unsup_license.txt", "unsup.ini")) {
            assertTrue(
                    Files.isRegularFile(root.resolve("velmora-reserved/velmora").resolve(file)), file);
        }
    }

    @Test
    void aProfilesFileThatWouldLoseDataIsRefusedAndTheBoxSaysWhereAndWhy() throws Exception {
        Path root = Files.createDirectories(home.resolve(".minecraft"));
        Path profiles = root.resolve("launcher_profiles.json");
        String theirs = "{\"profiles\":{\"a\":{\"name\":\"A\"}},\n\"profiles\":{\"b\":{\"name\":\"B\"}}}";
        Files.writeString(profiles, theirs);

        Outcome outcome = pressInstall(new Launcher(LauncherType.VANILLA, root), "real-install-vanilla-refused");

        assertEquals(1, outcome.status());
        assertTrue(
                outcome.message()
                        .contains("Failed to create launcher profile: " + profiles
                                + ": the key \"profiles\" appears twice in one object"),
                outcome.message());
        assertTrue(
                outcome.message()
                        .contains("at line 2, column 1 (character 32); the file was left as it is."
                                + " Installing would lose one of its values: remove one of them, then install again."),
                outcome.message());
        assertEquals(theirs, Files.readString(profiles));
    }

    /** The unattended install in a headless child JVM writes what the window writes, byte for byte. */
    @ParameterizedTest
    @EnumSource(LauncherType.class)
    void theUnattendedInstallWritesWhatTheWindowWrites(LauncherType type) throws Exception {
        Path sandboxHome = home.resolve("home");
        Path root = type == LauncherType.PRISM
                ? sandboxHome.resolve(".local/share/PrismLauncher")
                : sandboxHome.resolve(".minecraft");

        UnattendedTest.playerHome(sandboxHome);
        installWithTheWindow(new Launcher(type, root), "unattended-compare-window-" + type);
        Map<String, String> byWindow = filesWithoutClock(sandboxHome);

        deleteTree(sandboxHome);
        UnattendedTest.playerHome(sandboxHome);
        UnattendedTest.Ending ending = UnattendedTest.runApp(
                sandboxHome,
                home.resolve("scratch"),
                List.of(
                        "-Dbrenvo.updateUrl=" + services.updates().base(),
                        "-Dbrenvo.prismMetaUrl=" + services.prism().base(),
                        "-Dbrenvo.fabricMetaUrls="
                                + String.join(",", services.fabric().mirrors())),
                "--install",
                "--launcher",
                type.name());
        assertEquals(0, ending.status(), ending.stderr());
        Map<String, String> unattended = filesWithoutClock(sandboxHome);

        assertEquals(byWindow.keySet(), unattended.keySet());
        assertEquals(byWindow, unattended);
    }

    /** The files below {@code dir}, with the one clock reading (a new profile's creation time) fixed. */
    private static Map<String, String> filesWithoutClock(Path dir) throws IOException {
        Map<String, String> files = UnattendedTest.files(dir);
        files.replaceAll((name, hex) -> name.endsWith(".json") && !name.endsWith("-backup")
                ? HexFormat.of()
                        .formatHex(new String(HexFormat.of().parseHex(hex), StandardCharsets.UTF_8)
                                .replaceAll("\"created\":\"[^\"]*\"", "\"created\":\"(clock)\"")
                                .getBytes(StandardCharsets.UTF_8))
                : hex);
        return files;
    }

    private static void deleteTree(Path dir) throws IOException {
        try (Stream<Path> walk = Files.walk(dir)) {
            for (Path path : walk.sorted(Comparator.reverseOrder()).toList()) {
                Files.delete(path);
            }
        }
    }

    @Test
    void installingIntoPrismMakesAnInstance() throws Exception {
        Path root =
                Files.createDirectories(home.resolve("PrismLauncher/instances")).getParent();
        installWithTheWindow(new Launcher(LauncherType.PRISM, root), "real-install-prism-done");

        Path instance = root.resolve("instances/velmora");
        for (String file : List.of(
                "mmc-pack.json",
                "instance.cfg",
                "patches/velmora.brenvo.json",
                "libraries/brenvo.jar",
                "libraries/unsup.jar",
                ".minecraft/unsup.ini")) {
            assertTrue(Files.isRegularFile(instance.resolve(file)), file);
        }
        assertTrue(Files.isRegularFile(root.resolve("icons/Velmora.png")));
    }
}
