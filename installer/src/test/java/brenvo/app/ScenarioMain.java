package brenvo.app;

import java.util.Arrays;
import javax.swing.JDialog;
import velmora.testkit.windows.WindowDriver;

/**
 * Runs the real {@code App.main} in a child process, with a person at the screen:
 * {@code ScenarioMain <scenario> <application arguments...>}. What the person saw goes
 * to standard output; the application's log lines go to standard error as always.
 */
public final class ScenarioMain {
    private ScenarioMain() {}

    public static void main(String[] args) throws Exception {
        String scenario = args[0];
        // The driver listens from before the first window, so it sees every window's first paint.
        WindowDriver gui = new WindowDriver();
        Thread person = Thread.ofPlatform().daemon().name("person").start(() -> act(gui, scenario));
        Runtime.getRuntime()
                .addShutdownHook(new Thread(() -> System.out.println(
                        "installer window: " + (InstallerGui.installerForm() == null ? "never" : "shown"))));
        App.main(Arrays.copyOfRange(args, 1, args.length));
        person.join();
    }

    private static void act(WindowDriver gui, String scenario) {
        switch (scenario) {
            case "close-selection" -> {
                LauncherSelectionDialog dialog = gui.window(LauncherSelectionDialog.class);
                gui.closeByFrame(dialog);
            }
            case "dismiss-box" -> {
                JDialog box = gui.messageBox();
                System.out.println("box title: " + WindowDriver.onEdt(box::getTitle));
                System.out.println("box message: " + WindowDriver.messageOf(box).replace("\n", "|"));
                gui.screenshot(box, "no-launchers-box");
                gui.clickButton(box, "OK");
            }
            case "close-installer" -> {
                InstallerForm form = gui.window(InstallerForm.class);
                System.out.println("target line: "
                        + WindowDriver.onEdt(() -> form.targetLine().getText()));
                gui.screenshot(form, "installer-window-child-process");
                gui.closeByFrame(form);
            }
            case "update" -> {
                UpdaterForm form = gui.window(UpdaterForm.class);
                gui.screenshot(form, "updater-window-child-process");
                gui.click(form.updateButton());
                JDialog box = gui.messageBox();
                System.out.println("box message: " + WindowDriver.messageOf(box).replace("\n", "|"));
                gui.screenshot(box, "updater-done-box");
                gui.clickButton(box, "OK");
            }
            case "close-updater" -> {
                UpdaterForm form = gui.window(UpdaterForm.class);
                System.out.println("updater window: shown");
                gui.closeByFrame(form);
            }
            default -> throw new IllegalArgumentException("Unknown scenario " + scenario);
        }
    }
}
