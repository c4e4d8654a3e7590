package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static velmora.testkit.windows.WindowDriver.onEdt;

import brenvo.installer.AppFramework;
import brenvo.installer.Launcher;
import brenvo.installer.LauncherType;
import brenvo.model.AgentConfig;
import brenvo.testing.StderrCapture;
import brenvo.util.Lang;
import java.awt.Window;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.Base64;
import java.util.List;
import java.util.concurrent.CancellationException;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import javax.swing.JDialog;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;
import velmora.testkit.Response;
import velmora.testkit.World;
import velmora.testkit.update.UpdateService;
import velmora.testkit.windows.WindowDriver;

/** The installer and updater windows in this process, driven by clicks and typing. */
@Timeout(value = 60, unit = TimeUnit.SECONDS)
class InstallerWindowTest {
    private static final Launcher VANILLA = new Launcher(LauncherType.VANILLA, Path.of("/sandbox/.minecraft"));
    private static final Launcher PRISM = new Launcher(LauncherType.PRISM, Path.of("/sandbox/PrismLauncher"));

    private static World world;
    private static UpdateService updates;
    private static WindowDriver gui;

    @BeforeAll
    static void startWorld() throws IOException {
        Display.require();
        world = new World();
        updates = new UpdateService();
        updates.mountInto(world);
        gui = new WindowDriver();
    }

    @AfterAll
    static void stopWorld() {
        if (world != null) {
            world.close();
        }
    }

    /** The preset configuration with its update service in the local world. */
    private static AgentConfig preset(String updateUriPrefix) {
        AgentConfig preset = App.DEFAULT_AGENT_CONFIG;
        return preset.withSubchannel(
                preset.subchannelName(), preset.subchannelInfo().withUpdateUriPrefix(updateUriPrefix));
    }

    private InstallerForm installerWindow() {
        return gui.window("the installer window", InstallerForm.class, f -> f == InstallerGui.installerForm());
    }

    private static <T extends Window> T showing(Class<T> type) {
        return onEdt(() -> WindowDriver.showingWindows().stream()
                .filter(type::isInstance)
                .map(type::cast)
                .findFirst()
                .orElse(null));
    }

    @Test
    void oneLauncherInstallsStepByStepAndEndsWithTheDoneBox() throws Exception {
        Semaphore steps = new Semaphore(0);
        StandInHandler handler = new StandInHandler(app -> {
            try (AppFramework.Task task =
                    app.start("installer.vanilla.task.installing").expect(6)) {
                for (int i = 0; i < 6; i++) {
                    AppFramework.Task step = task.start("installer.vanilla.task.brenvo");
                    steps.acquire();
                    step.close();
                }
                steps.acquire();
            }
        });
        try (AppHarness harness = new AppHarness(List.of(VANILLA), preset(updates.base()), false, false, handler)) {
            InstallerForm form = installerWindow();
            assertEquals(
                    "Velmora will be installed to: Minecraft Launcher",
                    onEdt(() -> form.targetLine().getText()));
            assertFalse(onEdt(() -> form.changeButton().isEnabled()), "Change Launcher with one launcher");
            assertFalse(onEdt(() -> form.getIconImages().isEmpty()), "window icon");
            assertEquals("", onEdt(form::getTitle));
            gui.screenshot(form, "installer-window");

            gui.click(form.installButton());
            gui.waitFor(
                    "the first step's text on the button",
                    () -> form.installButton().getText().equals("Installing Brenvo"));
            assertFalse(onEdt(() ->
                    form.installButton().isEnabled() || form.changeButton().isEnabled()));
            assertTrue(onEdt(() -> form.settingsButton().isEnabled()), "Settings stays enabled while installing");
            for (int expected : new int[] {16, 33, 50, 66, 83, 100}) {
                steps.release();
                gui.waitFor("the bar at " + expected, () -> form.progressBar().getValue() == expected);
                if (expected == 50) {
                    gui.screenshot(form, "installer-window-installing");
                }
            }
            steps.release();
            gui.waitFor(
                    "Done on the button", () -> form.installButton().getText().equals("Done"));

            JDialog box = gui.messageBox();
            assertEquals("The modpack has been installed.", WindowDriver.messageOf(box));
            gui.screenshot(box, "installed-box");
            gui.clickButton(box, "OK");
            assertEquals(0, harness.awaitExit());
            assertEquals("stable", handler.installedWith.subchannelName(), "installed after the refresh");
            assertEquals(VANILLA.path(), handler.installedInto);
        }
    }

    static Stream<Arguments> failures() {
        return Stream.of(
                Arguments.of(
                        new IOException("Failed to write the launcher profile"),
                        "Failed to write the launcher profile",
                        "error-box"),
                Arguments.of(new NullPointerException(), "Null pointer exception", "error-box-no-message"));
    }

    @ParameterizedTest
    @MethodSource("failures")
    void aFailedInstallationShowsTheErrorBoxThenEndsWithOne(Exception failure, String shown, String screenshot)
            throws Exception {
        StandInHandler handler = new StandInHandler(app -> {
            try (AppFramework.Task task =
                            app.start("installer.vanilla.task.installing").expect(6);
                    AppFramework.Task step = task.start("installer.vanilla.task.brenvo")) {
                throw failure;
            }
        });
        try (StderrCapture stderr = new StderrCapture();
                AppHarness harness = new AppHarness(List.of(VANILLA), preset(updates.base()), false, false, handler)) {
            InstallerForm form = installerWindow();
            gui.click(form.installButton());
            JDialog box = gui.messageBox();
            assertEquals("Problem installing modpack", onEdt(box::getTitle));
            assertEquals(Lang.get("error.installing.message") + shown, WindowDriver.messageOf(box));
            assertEquals(0, onEdt(() -> form.progressBar().getValue()));
            assertEquals("Error", onEdt(() -> form.installButton().getText()));
            gui.screenshot(box, screenshot);
            gui.clickButton(box, "OK");
            assertEquals(1, harness.awaitExit());
            // The completion handling runs on a worker, and its line names that worker.
            assertTrue(
                    stderr.text()
                            .matches("(?s).*\\[installer-worker-\\d+] ERROR Velmora Installer - Error in install.*"),
                    stderr.text());
        }
    }

    static Stream<Arguments> launcherOpenAnswers() {
        return Stream.of(Arguments.of("Cancel", 2), Arguments.of("OK", 0));
    }

    @ParameterizedTest
    @MethodSource("launcherOpenAnswers")
    void theLauncherOpenQuestionDecides(String answer, int status) throws Exception {
        StandInHandler handler = new StandInHandler(app -> {
            if (!app.checkLauncherIsntRunning()) {
                throw new CancellationException("The user chose not to close the launcher");
            }
        });
        try (StderrCapture stderr = new StderrCapture();
                AppHarness harness = new AppHarness(List.of(VANILLA), preset(updates.base()), false, true, handler)) {
            gui.click(installerWindow().installButton());
            JDialog question = gui.messageBox();
            assertEquals("Launcher Open", onEdt(question::getTitle));
            assertEquals(Lang.get("dialog.launcheropen.message"), WindowDriver.messageOf(question));
            if (status == 2) {
                gui.screenshot(question, "launcher-open-question");
            }
            gui.clickButton(question, answer);
            if (status == 0) {
                gui.clickButton(gui.messageBox(), "OK");
            }
            assertEquals(status, harness.awaitExit());
            assertTrue(
                    stderr.text()
                            .contains("WARN Velmora Installer - Launcher is open, going to ask user if they "
                                    + "want to proceed"),
                    stderr.text());
            if (status == 2) {
                assertTrue(stderr.text().contains("INFO Velmora Installer - Install cancelled by user"));
                assertTrue(showing(JDialog.class) == null, "no box after a cancel");
            }
        }
    }

    @Test
    void theSettingsDialogChangesTheProfileOnlyOnOk() throws Exception {
        StandInHandler handler = new StandInHandler(app -> {});
        try (AppHarness harness = new AppHarness(List.of(VANILLA), preset(updates.base()), false, false, handler)) {
            InstallerForm form = installerWindow();

            gui.click(form.settingsButton());
            SettingsDialog dialog = gui.window(SettingsDialog.class);
            assertEquals("Velmora", onEdt(() -> dialog.nameField().getText()));
            assertEquals(
                    Lang.get("dialog.settings.installnamepreview", "velmora"),
                    onEdt(() -> dialog.preview().getText()));
            assertFalse(onEdt(() -> dialog.getIconImages().isEmpty()), "dialog icon");
            gui.click(dialog.nameField());
            gui.clearField();
            gui.type("My Pack 2");
            gui.waitFor(
                    "the preview of the typed name",
                    () -> dialog.preview()
                            .getText()
                            .equals(Lang.get("dialog.settings.installnamepreview", "my-pack-2")));
            gui.screenshot(dialog, "settings-dialog");
            gui.click(dialog.cancelButton());
            assertEquals("velmora", harness.app.presetAgentConfig().installName());

            gui.click(form.settingsButton());
            SettingsDialog second = gui.window(SettingsDialog.class);
            gui.click(second.nameField());
            gui.clearField();
            gui.type("My Pack 2");
            gui.press(java.awt.event.KeyEvent.VK_ENTER);
            gui.waitFor("the dialog closed", () -> !second.isShowing());
            assertEquals("my-pack-2", harness.app.presetAgentConfig().installName());
            assertEquals(
                    "My Pack 2",
                    harness.app.presetAgentConfig().installDisplayName().orElseThrow());
            assertEquals(
                    "Velmora will be installed to: Minecraft Launcher",
                    onEdt(() -> form.targetLine().getText()),
                    "the target line is not refreshed by the settings dialog");

            gui.click(form.settingsButton());
            SettingsDialog third = gui.window(SettingsDialog.class);
            gui.click(third.nameField());
            gui.clearField();
            gui.click(third.okButton());
            assertEquals("-", harness.app.presetAgentConfig().installName());
            assertEquals(
                    "", harness.app.presetAgentConfig().installDisplayName().orElseThrow());
        }
    }

    @Test
    void installWaitsForTheRefreshAndKeepsTheNameSetMeanwhile() throws Exception {
        CountDownLatch answer = new CountDownLatch(1);
        String info = "{\"mcVersion\":\"1.21.8\",\"loaderVersion\":\"0.17.2\",\"updateUriPrefix\":\""
                + world.base() + "/held/brenvo/\",\"unsupConfig\":\""
                + Base64.getEncoder().encodeToString("version=2\n".getBytes(StandardCharsets.UTF_8)) + "\"}";
        world.mount("/held/brenvo/", request -> {
            try {
                answer.await();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            return switch (request.path()) {
                case "latest_subchannel" -> Response.text(200, "beta\n", "text/plain");
                case "subchannel/beta/info.json" -> Response.json(info);
                default -> Response.notFound();
            };
        });
        StandInHandler handler = new StandInHandler(app -> {});
        try (AppHarness harness =
                new AppHarness(List.of(VANILLA), preset(world.base() + "/held/brenvo/"), false, false, handler)) {
            InstallerForm form = installerWindow();
            gui.click(form.settingsButton());
            SettingsDialog dialog = gui.window(SettingsDialog.class);
            gui.click(dialog.nameField());
            gui.clearField();
            gui.type("Held Pack");
            gui.click(dialog.okButton());

            try (StderrCapture log = new StderrCapture()) {
                gui.clickWithoutWaiting(form.installButton());
                // Once the worker says it waits, only the held answer can let it go on.
                gui.waitFor(
                        "the installation to wait for the refresh",
                        () -> log.text()
                                .contains("Waiting for preset agent config update to complete before installing..."));
                assertNull(handler.installedWith, "the installation waits for the refresh");
            }
            answer.countDown();
            gui.clickButton(gui.messageBox(), "OK");
            assertEquals(0, harness.awaitExit());
            AgentConfig installed = handler.installedWith;
            assertEquals("beta", installed.subchannelName());
            assertEquals("version=2\n", installed.subchannelInfo().unsupConfig());
            assertEquals("held-pack", installed.installName());
            assertEquals("Held Pack", installed.installDisplayName().orElseThrow());
        }
    }

    /**
     * An update service that takes the connection and never answers: Install marks the window as
     * installing at once and the window stays alive (Settings opens and closes) while the refresh
     * is waited for elsewhere; closing the window ends the process with 0.
     */
    @Test
    void installDuringASilentRefreshLeavesTheWindowAlive() throws Exception {
        StandInHandler handler = new StandInHandler(app -> {});
        try (AppHarness harness =
                new AppHarness(List.of(VANILLA), preset(world.base() + "/_silent/brenvo/"), false, false, handler)) {
            InstallerForm form = installerWindow();
            gui.clickWithoutWaiting(form.installButton());
            gui.waitFor(
                    "the window marked as installing",
                    () -> !form.installButton().isEnabled()
                            && !form.changeButton().isEnabled());
            gui.click(form.settingsButton());
            SettingsDialog dialog = gui.window(SettingsDialog.class);
            gui.screenshot(dialog, "silent-refresh-settings");
            gui.click(dialog.cancelButton());
            gui.waitFor("the settings dialog closed", () -> !dialog.isShowing());
            gui.screenshot(form, "silent-refresh-installing");
            assertNull(handler.installedWith, "installed without the refreshed configuration");
            gui.closeByFrame(form);
            assertEquals(0, harness.awaitExit());
            assertNull(handler.installedWith);
        }
    }

    /** The box's fixed text, then what failed: for a service that cannot be reached, its address and why. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
        status 500         | HTTP status 500 for URL {base}latest_subchannel                                        | refresh-failed-box
        connection refused | Could not reach {base}latest_subchannel: the connection was refused (nothing listens at port {port} of 127.0.0.1) | refresh-refused-box
        """)
    void aFailedRefreshShowsTheErrorBoxAtInstall(String what, String problem, String screenshot) throws Exception {
        StandInHandler handler = new StandInHandler(app -> {});
        int closed;
        try (java.net.ServerSocket socket =
                new java.net.ServerSocket(0, 1, java.net.InetAddress.getLoopbackAddress())) {
            closed = socket.getLocalPort();
        }
        String failing = what.equals("status 500")
                ? world.base() + "/_status/500/brenvo/"
                : "http://127.0.0.1:" + closed + "/brenvo/";
        try (StderrCapture stderr = new StderrCapture();
                AppHarness harness = new AppHarness(List.of(VANILLA), preset(failing), false, false, handler)) {
            gui.click(installerWindow().installButton());
            JDialog box = gui.messageBox();
            assertEquals(
                    Lang.get("error.installing.message")
                            + problem.replace("{base}", failing).replace("{port}", Integer.toString(closed)),
                    WindowDriver.messageOf(box));
            gui.screenshot(box, screenshot);
            gui.clickButton(box, "OK");
            assertEquals(1, harness.awaitExit());
            assertNull(handler.installedWith, "nothing installed without a configuration");
            assertTrue(stderr.text().contains("ERROR Velmora Installer - Error in install"), stderr.text());
        }
    }

    @Test
    void twoLaunchersAskFirstAndChangeLauncherSwitches() throws Exception {
        StandInHandler handler = new StandInHandler(app -> {});
        try (AppHarness harness =
                new AppHarness(List.of(VANILLA, PRISM), preset(updates.base()), false, false, handler)) {
            LauncherSelectionDialog dialog = gui.window(LauncherSelectionDialog.class);
            assertEquals(-1, (int) onEdt(() -> dialog.launchers().getSelectedIndex()));
            assertFalse(onEdt(() -> dialog.selectButton().isEnabled()), "Select without a choice");
            gui.screenshot(dialog, "launcher-selection-dialog");
            chooseEntry(dialog, 1);
            gui.click(dialog.selectButton());

            InstallerForm form = installerWindow();
            assertEquals(
                    "Velmora will be installed to: Prism Launcher",
                    onEdt(() -> form.targetLine().getText()));
            assertTrue(onEdt(() -> form.changeButton().isEnabled()), "Change Launcher with two launchers");

            gui.click(form.changeButton());
            LauncherSelectionDialog again = gui.window(LauncherSelectionDialog.class);
            assertEquals(1, (int) onEdt(() -> again.launchers().getSelectedIndex()), "starts at the selection");
            chooseEntry(again, 0);
            gui.click(again.selectButton());
            gui.waitFor(
                    "the target line follows",
                    () -> form.targetLine().getText().equals("Velmora will be installed to: Minecraft Launcher"));
            assertEquals(VANILLA, harness.app.selectedLauncher);
        }
    }

    /** Opens the drop-down with a click and picks an entry with the arrow keys and Enter. */
    private void chooseEntry(LauncherSelectionDialog dialog, int index) {
        gui.click(dialog.launchers());
        int at = onEdt(() -> dialog.launchers().getSelectedIndex());
        int key = index > at ? java.awt.event.KeyEvent.VK_DOWN : java.awt.event.KeyEvent.VK_UP;
        for (int i = 0; i < Math.abs(index - at); i++) {
            gui.press(key);
        }
        gui.press(java.awt.event.KeyEvent.VK_ENTER);
        gui.waitFor("entry " + index + " chosen", () -> dialog.launchers().getSelectedIndex() == index);
        assertTrue(onEdt(() -> dialog.selectButton().isEnabled()), "Select with a choice");
    }

    static Stream<Arguments> updateEndings() {
        return Stream.of(
                Arguments.of(
                        null,
                        "The modpack has been updated. You can now re-open the Minecraft " + "launcher and play!",
                        0),
                Arguments.of(
                        "The profile could not be written",
                        Lang.get("error.updating.message") + "The profile could not be written",
                        1));
    }

    @ParameterizedTest
    @MethodSource("updateEndings")
    void updaterModeUpdatesFromItsWindow(String failure, String shown, int status) throws Exception {
        StandInHandler handler = new StandInHandler(app -> {
            try (AppFramework.Task task =
                            app.start("installer.vanilla.task.installing").expect(6);
                    AppFramework.Task step = task.start("installer.vanilla.task.profile")) {
                if (failure != null) {
                    throw new IOException(failure);
                }
            }
        });
        try (StderrCapture stderr = new StderrCapture();
                AppHarness harness = new AppHarness(List.of(VANILLA), preset(updates.base()), true, false, handler)) {
            UpdaterForm form =
                    gui.window("the updater window", UpdaterForm.class, f -> f == InstallerGui.updaterForm());
            assertNull(InstallerGui.installerForm(), "the updater window alone");
            assertFalse(onEdt(() -> form.getIconImages().isEmpty()), "window icon");
            if (status == 0) {
                gui.screenshot(form, "updater-window");
            }
            gui.click(form.updateButton());
            JDialog box = gui.messageBox();
            assertEquals(shown, WindowDriver.messageOf(box));
            assertFalse(onEdt(() -> form.updateButton().isEnabled()), "Update stays off");
            if (status == 0) {
                assertEquals("Done", onEdt(() -> form.updateButton().getText()));
                assertEquals(100, (int) onEdt(() -> form.progressBar().getValue()));
                gui.screenshot(box, "updated-box");
            } else {
                assertEquals("Problem updating modpack", onEdt(box::getTitle));
            }
            gui.clickButton(box, "OK");
            assertEquals(status, harness.awaitExit());
            assertFalse(stderr.text().contains("Updating preset agent config"), "no refresh in updater mode");
            assertEquals(App.DEFAULT_AGENT_CONFIG.subchannelName(), handler.installedWith.subchannelName());
        }
    }
}
