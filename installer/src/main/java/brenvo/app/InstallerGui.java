package brenvo.app;

import brenvo.util.HandledFailures;
import brenvo.util.IconUtil;
import brenvo.util.Lang;
import java.awt.AWTEvent;
import java.awt.Component;
import java.awt.Image;
import java.awt.Taskbar;
import java.awt.Toolkit;
import java.awt.Window;
import java.awt.event.AWTEventListener;
import java.awt.event.PaintEvent;
import java.lang.reflect.InvocationTargetException;
import java.time.Duration;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;
import java.util.function.Supplier;
import javax.swing.JDialog;
import javax.swing.JOptionPane;
import javax.swing.SwingUtilities;
import javax.swing.UIManager;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;

/**
 * The one door between the application and its windows: creates each window once,
 * routes progress and messages to whichever windows exist, shows the message boxes
 * and drives the taskbar. Callable from any thread: work for the windows is handed
 * to the event thread, and callers that wait for a box's answer wait there.
 */
public final class InstallerGui {
    private static final Logger LOGGER = LoggerFactory.getLogger("Velmora Installer GUI");

    // Touched on the event thread only.
    private static InstallerForm installerForm;
    private static UpdaterForm updaterForm;
    private static LauncherSelectionDialog launcherSelection;
    private static SettingsDialog settings;

    private InstallerGui() {}

    /** How long work waits at most for the first paint after {@link #prepare()}. */
    private static final Duration FIRST_PAINT_LIMIT = Duration.ofSeconds(10);

    /**
     * Starts the windowing toolkit and loads the look on the event thread while the caller
     * decodes the icon's first scale and goes on building the application, so the first
     * window opens sooner. Changes nothing that {@link #start()} does not set again.
     */
    public static void prepare() {
        setDesktopProperties();
        CompletableFuture<Void> painted = new CompletableFuture<>();
        // The look is the longest step before the window: the event thread starts on it at once.
        SwingUtilities.invokeLater(() -> {
            // First on the event thread, so before any window can exist.
            watchFirstPaint(painted);
            setPlatformLook();
        });
        painted.completeOnTimeout(null, FIRST_PAINT_LIMIT.toMillis(), TimeUnit.MILLISECONDS);
        FirstPaint.awaitFrom(painted);
        WindowIcons.deferLargeScales(painted, InstallerGui::setTaskbarIcon);
        // Both the window and the taskbar need it; decoded here, beside the look, not after it.
        IconUtil.getSwingIconAtScale1();
    }

    private static void watchFirstPaint(CompletableFuture<Void> painted) {
        AWTEventListener listener = new AWTEventListener() {
            @Override
            public void eventDispatched(AWTEvent event) {
                if (event.getID() == PaintEvent.PAINT || event.getID() == PaintEvent.UPDATE) {
                    Toolkit.getDefaultToolkit().removeAWTEventListener(this);
                    // The window's own painting is queued while this event is handled; done after it.
                    SwingUtilities.invokeLater(() -> painted.complete(null));
                }
            }
        };
        Toolkit.getDefaultToolkit().addAWTEventListener(listener, AWTEvent.PAINT_EVENT_MASK);
        painted.whenComplete((ignored, failure) -> Toolkit.getDefaultToolkit().removeAWTEventListener(listener));
    }

    /** Desktop set-up: application name, the platform's own look, the taskbar or dock icon. */
    public static void start() {
        setDesktopProperties();
        onEventThreadAndWait(() -> {
            setPlatformLook();
            return null;
        });
        setTaskbarIcon(WindowIcons.current());
    }

    private static void setTaskbarIcon(Image icon) {
        taskbar(Taskbar.Feature.ICON_IMAGE, taskbar -> taskbar.setIconImage(icon));
    }

    private static void setDesktopProperties() {
        System.setProperty("apple.awt.application.name", Lang.get("app.name"));
        System.setProperty("apple.laf.useScreenMenuBar", "true");
    }

    private static void setPlatformLook() {
        String platformLook = UIManager.getSystemLookAndFeelClassName();
        if (UIManager.getLookAndFeel() != null
                && UIManager.getLookAndFeel().getClass().getName().equals(platformLook)) {
            // Already switched by prepare(): switching again would rebuild every default for nothing.
            return;
        }
        try {
            UIManager.setLookAndFeel(platformLook);
        } catch (ReflectiveOperationException | javax.swing.UnsupportedLookAndFeelException e) {
            HandledFailures.log(LOGGER, Level.WARN, "Could not switch to the platform's look", e);
        }
    }

    /** Shows a new selection dialog modally and returns when it closes; nothing when one is already open. */
    public static void openLauncherSelection() {
        onEventThreadAndWait(() -> {
            if (launcherSelection != null && launcherSelection.isVisible()) {
                return null;
            }
            launcherSelection = new LauncherSelectionDialog(App.APP, installerForm);
            launcherSelection.setLocationRelativeTo(installerForm);
            launcherSelection.setVisible(true);
            return null;
        });
    }

    public static void openInstallerForm() {
        onEventThreadAndWait(() -> {
            if (installerForm == null) {
                installerForm = new InstallerForm(App.APP);
                installerForm.setLocationRelativeTo(null);
            }
            installerForm.setVisible(true);
            return null;
        });
    }

    public static void openUpdaterForm() {
        onEventThreadAndWait(() -> {
            if (updaterForm == null) {
                updaterForm = new UpdaterForm(App.APP);
                updaterForm.setLocationRelativeTo(null);
            }
            updaterForm.setVisible(true);
            return null;
        });
    }

    /** Shows a new settings dialog modally and returns when it closes; nothing when one is already open. */
    public static void openSettingsDialog() {
        onEventThreadAndWait(() -> {
            if (settings != null && settings.isVisible()) {
                return null;
            }
            settings = new SettingsDialog(App.APP, installerForm);
            settings.setLocationRelativeTo(installerForm);
            settings.setVisible(true);
            return null;
        });
    }

    public static void setProgressBar(double fraction) {
        LOGGER.info("Progress: {}%", fraction * 100);
        int percent = (int) (fraction * 100);
        onEventThread(() -> {
            if (installerForm != null) {
                installerForm.setProgressBar(percent);
            }
            if (updaterForm != null) {
                updaterForm.setProgressBar(percent);
            }
            setTaskbarProgress(Math.max(0, Math.min(100, percent)));
        });
    }

    public static void setProgressMessage(String key, Object... args) {
        String text = Lang.get(key, args);
        LOGGER.info("Progress message: {}", text);
        onEventThread(() -> {
            if (installerForm != null) {
                installerForm.setProgressMessage(text);
            }
            if (updaterForm != null) {
                updaterForm.setProgressMessage(text);
            }
        });
    }

    /** Bar full and "Done"; then the application-wide taskbar progress is removed. */
    public static void clearProgress() {
        setProgressBar(1);
        setProgressMessage("progress.done");
        onEventThread(() -> taskbar(Taskbar.Feature.PROGRESS_VALUE, taskbar -> taskbar.setProgressValue(-1)));
    }

    public static void startInstalling() {
        onEventThread(() -> {
            if (installerForm != null) {
                installerForm.setInstalling(true);
            }
            if (updaterForm != null) {
                updaterForm.setUpdating(true);
            }
        });
    }

    /** Bar at 0 and "Error", the taskbar's error state, then a modal error box; returns when it is dismissed. */
    private static final int MAX_BOX_LINE_CHARACTERS = 100;

    public static void error(String title, String message) {
        setProgressBar(0);
        setProgressMessage("progress.error");
        onEventThread(InstallerGui::setTaskbarError);
        LOGGER.error(title + message);
        onEventThreadAndWait(
                () -> showBox(mainWindow(), message, title, JOptionPane.ERROR_MESSAGE, JOptionPane.DEFAULT_OPTION));
    }

    public static void doneInstall() {
        requestAttention(false);
        onEventThreadAndWait(() -> showBox(
                installerForm,
                Lang.get("dialog.installed.message"),
                UIManager.getString("OptionPane.messageDialogTitle"),
                JOptionPane.INFORMATION_MESSAGE,
                JOptionPane.DEFAULT_OPTION));
    }

    public static void doneUpdate() {
        requestAttention(false);
        onEventThreadAndWait(() -> showBox(
                updaterForm,
                Lang.get("dialog.updated.message"),
                UIManager.getString("OptionPane.messageDialogTitle"),
                JOptionPane.INFORMATION_MESSAGE,
                JOptionPane.DEFAULT_OPTION));
    }

    /** A modal OK/Cancel question over no window; true only when the user chose OK. */
    public static boolean askOkCancel(String message, String title) {
        int answer = onEventThreadAndWait(
                () -> showBox(null, message, title, JOptionPane.QUESTION_MESSAGE, JOptionPane.OK_CANCEL_OPTION));
        return answer == JOptionPane.OK_OPTION;
    }

    /** Every window and dialog carries the application icon. */
    static void decorate(Window window) {
        window.setIconImages(WindowIcons.variants(WindowIcons.current()));
    }

    /** Closes every window and forgets it, so a new application in the same process starts afresh (tests). */
    static void disposeAll() {
        onEventThreadAndWait(() -> {
            for (Window window : new Window[] {installerForm, updaterForm, launcherSelection, settings}) {
                if (window != null) {
                    window.dispose();
                }
            }
            installerForm = null;
            updaterForm = null;
            launcherSelection = null;
            settings = null;
            return null;
        });
    }

    static InstallerForm installerForm() {
        return installerForm;
    }

    static UpdaterForm updaterForm() {
        return updaterForm;
    }

    private static int showBox(Component parent, Object message, String title, int messageType, int optionType) {
        JOptionPane pane = new JOptionPane(message, messageType, optionType) {
            // A long reason (a refused file's path and what to do) is broken at spaces instead of
            // making the box wider than the screen.
            @Override
            public int getMaxCharactersPerLineCount() {
                return MAX_BOX_LINE_CHARACTERS;
            }
        };
        JDialog dialog = pane.createDialog(parent, title);
        decorate(dialog);
        dialog.setVisible(true);
        dialog.dispose();
        return pane.getValue() instanceof Integer answer ? answer : JOptionPane.CLOSED_OPTION;
    }

    /** The first of the installer and updater windows that exists and is visible, or none. */
    private static Window mainWindow() {
        if (installerForm != null && installerForm.isVisible()) {
            return installerForm;
        }
        if (updaterForm != null && updaterForm.isVisible()) {
            return updaterForm;
        }
        return null;
    }

    private static void setTaskbarProgress(int value) {
        Window main = mainWindow();
        if (main != null && supported(Taskbar.Feature.PROGRESS_VALUE_WINDOW)) {
            taskbar(Taskbar.Feature.PROGRESS_VALUE_WINDOW, taskbar -> taskbar.setWindowProgressValue(main, value));
        } else {
            taskbar(Taskbar.Feature.PROGRESS_VALUE, taskbar -> taskbar.setProgressValue(value));
        }
    }

    private static void setTaskbarError() {
        Window main = mainWindow();
        if (main != null && supported(Taskbar.Feature.PROGRESS_STATE_WINDOW)) {
            taskbar(
                    Taskbar.Feature.PROGRESS_STATE_WINDOW,
                    taskbar -> taskbar.setWindowProgressState(main, Taskbar.State.ERROR));
        } else {
            taskbar(Taskbar.Feature.PROGRESS_VALUE, taskbar -> taskbar.setProgressValue(-1));
        }
        requestAttention(true);
    }

    private static void requestAttention(boolean critical) {
        taskbar(Taskbar.Feature.USER_ATTENTION, taskbar -> taskbar.requestUserAttention(true, critical));
    }

    private static boolean supported(Taskbar.Feature feature) {
        return Taskbar.isTaskbarSupported() && Taskbar.getTaskbar().isSupported(feature);
    }

    /** Runs a taskbar operation where the platform offers it; anything unsupported is skipped quietly. */
    private static void taskbar(Taskbar.Feature feature, Consumer<Taskbar> operation) {
        try {
            if (supported(feature)) {
                operation.accept(Taskbar.getTaskbar());
            }
        } catch (UnsupportedOperationException | SecurityException e) {
            // Skipped by design: the taskbar is a nicety.
        }
    }

    private static void onEventThread(Runnable work) {
        if (SwingUtilities.isEventDispatchThread()) {
            work.run();
        } else {
            SwingUtilities.invokeLater(work);
        }
    }

    private static <T> T onEventThreadAndWait(Supplier<T> work) {
        if (SwingUtilities.isEventDispatchThread()) {
            return work.get();
        }
        Object[] result = new Object[1];
        try {
            SwingUtilities.invokeAndWait(() -> result[0] = work.get());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException("Interrupted while waiting for the window", e);
        } catch (InvocationTargetException e) {
            if (e.getCause() instanceof RuntimeException runtime) {
                throw runtime;
            }
            if (e.getCause() instanceof Error error) {
                throw error;
            }
            throw new IllegalStateException(e.getCause());
        }
        @SuppressWarnings("unchecked")
        T value = (T) result[0];
        return value;
    }
}
