package velmora.testkit.windows;

import java.awt.AWTException;
import java.awt.Component;
import java.awt.Container;
import java.awt.Dialog;
import java.awt.Frame;
import java.awt.KeyboardFocusManager;
import java.awt.MouseInfo;
import java.awt.Point;
import java.awt.PointerInfo;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Toolkit;
import java.awt.Window;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.awt.event.MouseEvent;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import java.util.Optional;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.FutureTask;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.function.Function;
import java.util.function.Predicate;
import javax.imageio.ImageIO;
import javax.swing.AbstractButton;
import javax.swing.JComboBox;
import javax.swing.JDialog;
import javax.swing.JLabel;
import javax.swing.JList;
import javax.swing.JOptionPane;
import javax.swing.SwingUtilities;
import javax.swing.plaf.basic.ComboPopup;
import javax.swing.text.JTextComponent;

/**
 * Drives the real Swing windows of this JVM as a person does: the pointer moves onto a
 * component and clicks, keys are typed. Each step waits on what the windows report, never on
 * a fixed pause or on screen pixels: a window is used once the window system has painted it,
 * the pointer is moved until the component reports it over itself, and a click or a key
 * counts as done once the event thread has dispatched it. Every wait ends after the driver's
 * time limit with a message that says what was showing.
 *
 * <p>The window tests use it in their own process; {@link WindowScript} runs it inside
 * another program's JVM for the end-to-end scripts. It makes no call that one platform
 * lacks, so it drives a Windows Java under Wine as well.
 */
public final class WindowDriver {
    /** How long any one wait may take unless the driver is made with another limit. */
    public static final Duration DEFAULT_LIMIT = Duration.ofSeconds(30);
    /** The longest a wait sleeps between two looks when no event wakes it. */
    private static final long LOOK_MILLIS = 20;
    /** How long the pointer may miss a component before its window is put in its place again. */
    private static final long REPLACE_NANOS = TimeUnit.SECONDS.toNanos(2);

    private final Robot robot;
    private final WindowEvents events;
    private final Duration limit;
    private final Path screenshots;

    /** A driver with the default time limit, saving screenshots where velmora.screenshots says. */
    public WindowDriver() {
        this(DEFAULT_LIMIT, Path.of(System.getProperty("velmora.screenshots", "target/screenshots")));
    }

    public WindowDriver(Duration limit, Path screenshots) {
        try {
            robot = new Robot();
        } catch (AWTException e) {
            throw new IllegalStateException("No display to drive windows on", e);
        }
        this.limit = limit;
        this.screenshots = screenshots;
        events = WindowEvents.listen();
    }

    /** Stops listening to the event thread. */
    public void close() {
        events.stop();
    }

    // --- Reading the windows ------------------------------------------------------------

    /**
     * Reads something off the windows on the event thread; a thread that never gets there (the
     * event thread blocked) fails after the default time limit.
     */
    public static <T> T onEdt(Callable<T> read) {
        FutureTask<T> task = new FutureTask<>(read);
        if (SwingUtilities.isEventDispatchThread()) {
            task.run();
        } else {
            SwingUtilities.invokeLater(task);
        }
        try {
            return task.get(DEFAULT_LIMIT.toMillis(), TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException("Interrupted waiting for the event thread", e);
        } catch (TimeoutException e) {
            throw new AssertionError("The event thread did not answer within " + DEFAULT_LIMIT.toSeconds() + " s");
        } catch (ExecutionException e) {
            switch (e.getCause()) {
                case RuntimeException runtime -> throw runtime;
                case Error error -> throw error;
                default -> throw new IllegalStateException(e.getCause());
            }
        }
    }

    /** The windows showing now (call on the event thread or through {@link #onEdt}). */
    public static List<Window> showingWindows() {
        List<Window> showing = new ArrayList<>();
        for (Window window : Window.getWindows()) {
            if (window.isShowing()) {
                showing.add(window);
            }
        }
        return showing;
    }

    /** The first component under the root, depth first, of the type that passes the test. */
    public static <T extends Component> Optional<T> find(Container root, Class<T> type, Predicate<T> test) {
        for (Component child : root.getComponents()) {
            if (type.isInstance(child) && test.test(type.cast(child))) {
                return Optional.of(type.cast(child));
            }
            if (child instanceof Container container) {
                Optional<T> found = find(container, type, test);
                if (found.isPresent()) {
                    return found;
                }
            }
        }
        return Optional.empty();
    }

    /** What a person reads on the component: a button's or label's text, a field's content. */
    public static String textOf(Component component) {
        if (component instanceof AbstractButton button) {
            return Objects.toString(button.getText(), "");
        }
        if (component instanceof JLabel label) {
            return Objects.toString(label.getText(), "");
        }
        if (component instanceof JTextComponent text) {
            return text.getText();
        }
        return "";
    }

    /** The message of the message box. */
    public static String messageOf(JDialog box) {
        return onEdt(() -> String.valueOf(
                find(box, JOptionPane.class, p -> true).orElseThrow().getMessage()));
    }

    /** A window's title, for dialogs and frames; empty for other windows. */
    public static String titleOf(Window window) {
        if (window instanceof Frame frame) {
            return Objects.toString(frame.getTitle(), "");
        }
        if (window instanceof Dialog dialog) {
            return Objects.toString(dialog.getTitle(), "");
        }
        return "";
    }

    // --- Waiting ------------------------------------------------------------------------

    /** Waits until the condition, read on the event thread, holds. */
    public void waitFor(String what, Callable<Boolean> condition) {
        waitForValue(what, () -> Boolean.TRUE.equals(condition.call()) ? Optional.of(Boolean.TRUE) : Optional.empty());
    }

    /** Waits until the read, done on the event thread, gives a value, and answers it. */
    public <T> T waitForValue(String what, Callable<Optional<T>> read) {
        long end = System.nanoTime() + limit.toNanos();
        while (true) {
            long mark = events.mark();
            Optional<T> value = onEdt(read);
            if (value.isPresent()) {
                return value.get();
            }
            if (System.nanoTime() - end > 0) {
                throw timedOut(what);
            }
            try {
                // An event wakes the wait at once; the state of a component that changes without
                // one (a label's text, a bar's value) is looked at again after a short while.
                if (events.mark() == mark) {
                    events.awaitNext(LOOK_MILLIS);
                }
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new IllegalStateException("Interrupted waiting for " + what, e);
            }
        }
    }

    /** Waits for a showing window of the type, painted by the window system, and answers it. */
    public <T extends Window> T window(Class<T> type) {
        return window("a " + type.getSimpleName(), type, w -> true);
    }

    /** Waits for a showing, painted window of the type that passes the test, and answers it. */
    public <T extends Window> T window(String what, Class<T> type, Predicate<T> test) {
        return waitForValue(
                what,
                () -> showingWindows().stream()
                        .filter(type::isInstance)
                        .map(type::cast)
                        .filter(w -> events.painted(w) && test.test(w))
                        .findFirst());
    }

    /** Waits for a message box (a dialog holding an option pane) and answers it. */
    public JDialog messageBox() {
        return window(
                "a message box",
                JDialog.class,
                d -> find(d, JOptionPane.class, p -> true).isPresent());
    }

    // --- Acting -------------------------------------------------------------------------

    /**
     * Clicks the component and waits until the event thread has handled the click (for a
     * button that opens a modal dialog: until the dialog is up).
     */
    public void click(Component component) {
        clickWithoutWaiting(component);
        onEdt(() -> null);
    }

    /**
     * Clicks the component and waits only until the event thread has begun to handle the
     * click: for a button whose action keeps the event thread busy.
     */
    public void clickWithoutWaiting(Component component) {
        clickAt(component, c -> new Rectangle(0, 0, c.getWidth(), c.getHeight()));
    }

    /** Clicks the button with the label in the container. */
    public void clickButton(Container container, String label) {
        click(onEdt(() -> find(container, AbstractButton.class, b -> label.equals(b.getText()))
                .orElseThrow(() -> new AssertionError("No button " + label + " in " + describe(container)))));
    }

    /**
     * Picks an entry of the drop-down as a person does: a click opens the list, a click on the
     * entry takes it. The entry reads ENTRY, or is the only one that holds it.
     */
    public void choose(JComboBox<?> box, String entry) {
        int index = onEdt(() -> {
            List<String> entries = entries(box);
            if (entries.contains(entry)) {
                return entries.indexOf(entry);
            }
            List<String> holding =
                    entries.stream().filter(e -> e.contains(entry)).toList();
            if (holding.size() != 1) {
                throw new AssertionError("No one entry \"" + entry + "\" in the drop-down; it has " + entries);
            }
            return entries.indexOf(holding.get(0));
        });
        click(box);
        JList<?> list = waitForValue(
                "the drop-down's list",
                () -> box.isPopupVisible()
                                && box.getAccessibleContext().getAccessibleChild(0) instanceof ComboPopup popup
                                && popup.getList().isShowing()
                        ? Optional.of(popup.getList())
                        : Optional.empty());
        onEdt(() -> {
            list.ensureIndexIsVisible(index);
            return null;
        });
        clickAt(list, l -> onEdt(() -> list.getCellBounds(index, index)));
        onEdt(() -> null);
        waitFor("entry " + entry + " chosen", () -> box.getSelectedIndex() == index && !box.isPopupVisible());
    }

    private static List<String> entries(JComboBox<?> box) {
        List<String> entries = new ArrayList<>();
        for (int i = 0; i < box.getItemCount(); i++) {
            entries.add(String.valueOf(box.getItemAt(i)));
        }
        return entries;
    }

    /** Types text into whatever has the keyboard focus. */
    public void type(String text) {
        long mark = events.mark();
        int pressed = 0;
        for (char c : text.toCharArray()) {
            Keys.Stroke stroke = Keys.of(c);
            if (stroke.shift()) {
                robot.keyPress(KeyEvent.VK_SHIFT);
                pressed++;
            }
            robot.keyPress(stroke.keyCode());
            robot.keyRelease(stroke.keyCode());
            pressed++;
            if (stroke.shift()) {
                robot.keyRelease(KeyEvent.VK_SHIFT);
            }
        }
        awaitKeys(mark, pressed, "typing \"" + text + "\"");
    }

    /** Presses and releases one key (a KeyEvent.VK_ code). */
    public void press(int keyCode) {
        long mark = events.mark();
        robot.keyPress(keyCode);
        robot.keyRelease(keyCode);
        awaitKeys(mark, 1, KeyEvent.getKeyText(keyCode));
    }

    /** Presses the key while holding the modifier (a KeyEvent.VK_ code such as VK_CONTROL). */
    public void pressWith(int modifier, int keyCode) {
        long mark = events.mark();
        robot.keyPress(modifier);
        robot.keyPress(keyCode);
        robot.keyRelease(keyCode);
        robot.keyRelease(modifier);
        awaitKeys(mark, 2, KeyEvent.getKeyText(modifier) + "+" + KeyEvent.getKeyText(keyCode));
    }

    /** Select-all then delete in the focused text field. */
    public void clearField() {
        pressWith(KeyEvent.VK_CONTROL, KeyEvent.VK_A);
        press(KeyEvent.VK_BACK_SPACE);
    }

    /**
     * What the window system's close box does: the window is asked to close. There is no
     * window manager under Xvfb to draw a frame, so the request is posted to the event queue,
     * where the window system's would go; the program may end on it.
     */
    public void closeByFrame(Window window) {
        Toolkit.getDefaultToolkit()
                .getSystemEventQueue()
                .postEvent(new WindowEvent(window, WindowEvent.WINDOW_CLOSING));
    }

    /** Saves the window as it looks on the screen, as NAME.png in the screenshot folder. */
    public Path screenshot(Window window, String name) {
        waitFor(describe(window) + " painted", () -> window.isShowing() && events.painted(window));
        // What the event thread still has to paint is painted before the picture is taken.
        onEdt(() -> null);
        onEdt(() -> null);
        Toolkit.getDefaultToolkit().sync();
        // Only what is on the screen: some window systems (Wine's) answer a rectangle that
        // runs past the screen's edge with a black picture.
        Rectangle onScreen = onEdt(() -> window.getBounds()
                .intersection(window.getGraphicsConfiguration().getBounds()));
        return save(robot.createScreenCapture(onScreen), name);
    }

    /** Saves the whole screen as NAME.png in the screenshot folder. */
    public Path screenshotOfScreen(String name) {
        Toolkit.getDefaultToolkit().sync();
        return save(
                robot.createScreenCapture(
                        new Rectangle(Toolkit.getDefaultToolkit().getScreenSize())),
                name);
    }

    private Path save(BufferedImage image, String name) {
        try {
            Files.createDirectories(screenshots);
            Path file = screenshots.resolve(name + ".png");
            ImageIO.write(image, "png", file.toFile());
            return file;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    // --- The parts of a click -----------------------------------------------------------

    /**
     * Moves the pointer onto the middle of the area of the component and clicks there, once
     * the component reports the pointer over itself; waits until the release is dispatched.
     */
    private void clickAt(Component component, Function<Component, Rectangle> area) {
        String what = describe(component);
        waitFor(
                what + " showing and enabled",
                () -> component.isShowing() && component.isEnabled() && events.painted(windowOf(component)));
        pointAt(component, area, what);
        long mark = events.mark();
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
        awaitInputs(
                mark,
                1,
                "the click on " + what,
                input -> input.id() == MouseEvent.MOUSE_RELEASED
                        && (input.source() == component || SwingUtilities.isDescendingFrom(input.source(), component)));
    }

    /**
     * Moves the pointer to the middle of the area until the component, asked on the event
     * thread, says the pointer is over it: until then its window may not be mapped yet, or may
     * lie under another window.
     *
     * <p>Or the window is not where Java believes it is. Without a window manager the X
     * toolkit now and then keeps the first place of a new window, the corner where its native
     * window was made, after the window has moved to the middle of the screen: every click
     * aimed by Java's idea then misses. When the pointer does not get over the component in a
     * while, the window is asked to go where Java believes it is, which brings the two to the
     * same place; it is asked again while the wait lasts.
     */
    private void pointAt(Component component, Function<Component, Rectangle> area, String what) {
        long[] placedAt = {System.nanoTime()};
        waitForValue("the pointer over " + what, () -> {
            if (!component.isShowing()) {
                throw new AssertionError(what + " is no longer showing");
            }
            Rectangle part = area.apply(component);
            Point at = component.getLocationOnScreen();
            Point target = new Point(at.x + part.x + part.width / 2, at.y + part.y + part.height / 2);
            Point pointer = component.getMousePosition();
            if (pointer != null && part.contains(pointer)) {
                return Optional.of(Boolean.TRUE);
            }
            if (System.nanoTime() - placedAt[0] > REPLACE_NANOS) {
                placeWhereJavaBelieves(windowOf(component));
                placedAt[0] = System.nanoTime();
            }
            PointerInfo now = MouseInfo.getPointerInfo();
            if (now == null || !now.getLocation().equals(target)) {
                robot.mouseMove(target.x, target.y);
            }
            return Optional.empty();
        });
    }

    /** Moves the window away and back, so the window system puts it where Java has it. */
    private static void placeWhereJavaBelieves(Window window) {
        Point believed = window.getLocation();
        System.err.println("window driver: the pointer misses " + describe(window) + "; putting it at " + believed.x
                + "," + believed.y + ", where Java has it");
        window.setLocation(believed.x + 1, believed.y);
        window.setLocation(believed);
    }

    private static Window windowOf(Component component) {
        return component instanceof Window window ? window : SwingUtilities.getWindowAncestor(component);
    }

    /**
     * Waits until the last of the pressed keys has been dispatched, then until the event
     * thread has handled it. Presses are counted, not releases: a key that closes a dialog
     * has its release go to no component at all.
     */
    private void awaitKeys(long mark, int pressed, String what) {
        awaitInputs(mark, pressed, what, input -> input.id() == KeyEvent.KEY_PRESSED);
        // The listener hears of an event before the component handles it; the typed
        // character that follows a press was queued with it.
        onEdt(() -> null);
    }

    private void awaitInputs(long mark, int count, String what, Predicate<WindowEvents.Input> test) {
        long end = System.nanoTime() + limit.toNanos();
        while (events.inputsAfter(mark, test) < count) {
            if (System.nanoTime() - end > 0) {
                throw timedOut(what + " to reach the event thread (focus: "
                        + onEdt(() -> describe(KeyboardFocusManager.getCurrentKeyboardFocusManager()
                                .getFocusOwner())) + ")");
            }
            try {
                events.awaitNext(LOOK_MILLIS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new IllegalStateException("Interrupted waiting for " + what, e);
            }
        }
    }

    private AssertionError timedOut(String what) {
        String showing = onEdt(() -> showingWindows().stream()
                .map(w -> describe(w) + "@" + w.getBounds() + (events.painted(w) ? "" : " (not painted yet)"))
                .toList()
                .toString());
        PointerInfo pointer = MouseInfo.getPointerInfo();
        return new AssertionError("Timed out after " + limit.toSeconds() + " s waiting for " + what + "; showing: "
                + showing + "; pointer at " + (pointer == null ? "?" : pointer.getLocation()));
    }

    /** A component as a message names it: its kind and its text, name or title. */
    public static String describe(Component component) {
        if (component == null) {
            return "nothing";
        }
        String label = component instanceof Window window ? titleOf(window) : textOf(component);
        if (label.isEmpty() && component.getName() != null) {
            label = component.getName();
        }
        return component.getClass().getSimpleName() + (label.isEmpty() ? "" : " \"" + label + "\"");
    }
}
