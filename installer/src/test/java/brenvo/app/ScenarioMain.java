package brenvo.app;

import java.awt.Window;
import java.util.Arrays;

import javax.swing.JDialog;

/**
 * Runs the real {@code App.main} in a child process, with a person at the screen:
 * {@code ScenarioMain <scenario> <application arguments...>}. What the person saw goes
 * to standard output; the application's log lines go to standard error as always.
 */
public final class ScenarioMain {
    private ScenarioMain() {
    }

    public static void main(String[] args) throws Exception {
        String scenario = args[0];
        Thread person = Thread.ofPlatform().daemon().name("person").start(() -> act(scenario));
        Runtime.getRuntime().addShutdownHook(new Thread(() -> System.out.println("installer window: "
                + (InstallerGui.installerForm() == null ? "never" : "shown"))));
        App.main(Arrays.copyOfRange(args, 1, args.length));
        person.join();
    }

    private static void act(String scenario) {
        GuiDriver gui = new GuiDriver();
        switch (scenario) {
            case "close-selection" -> {
                LauncherSelectionDialog dialog = waitFor(gui, LauncherSelectionDialog.class);
                gui.closeByFrame(dialog);
            }
            case "dismiss-box" -> {
                JDialog box = gui.messageBox();
                System.out.println("box title: " + GuiDriver.onEdt(box::getTitle));
                System.out.println("box message: " + GuiDriver.messageOf(box).replace("\n", "|"));
                gui.screenshot(box, "no-launchers-box");
                gui.clickButton(box, "OK");
            }
            case "close-installer" -> {
                InstallerForm form = waitFor(gui, InstallerForm.class);
                System.out.println("target line: " + GuiDriver.onEdt(() -> form.targetLine().getText()));
                gui.screenshot(form, "installer-window-child-process");
                gui.closeByFrame(form);
            }
            case "update" -> {
                UpdaterForm form = waitFor(gui, UpdaterForm.class);
                gui.screenshot(form, "updater-window-child-process");
                gui.click(form.updateButton());
                JDialog box = gui.messageBox();
                System.out.println("box message: " + GuiDriver.messageOf(box).replace("\n", "|"));
                gui.screenshot(box, "updater-done-box");
                gui.clickButton(box, "OK");
            }
            case "close-updater" -> {
                UpdaterForm form = waitFor(gui, UpdaterForm.class);
                System.out.println("updater window: shown");
                gui.closeByFrame(form);
            }
            default -> throw new IllegalArgumentException("Unknown scenario " + scenario);
        }
    }

    private static <T extends Window> T waitFor(GuiDriver gui, Class<T> type) {
        gui.waitFor("a " + type.getSimpleName(), () -> GuiDriver.showingWindows().stream().anyMatch(type::isInstance));
        return GuiDriver.onEdt(() -> GuiDriver.showingWindows().stream().filter(type::isInstance).map(type::cast)
                .findFirst().orElseThrow());
    }
}
