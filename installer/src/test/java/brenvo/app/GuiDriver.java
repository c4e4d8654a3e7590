package brenvo.app;

import java.awt.AWTException;
import java.awt.Component;
import java.awt.Container;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Window;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;
import java.awt.event.WindowEvent;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.lang.reflect.InvocationTargetException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.Callable;
import java.util.function.Predicate;

import javax.imageio.ImageIO;
import javax.swing.AbstractButton;
import javax.swing.JDialog;
import javax.swing.JOptionPane;
import javax.swing.SwingUtilities;

/**
 * Drives real windows the way a person does: the pointer moves to a component and
 * clicks, keys are typed; reads the windows on the event thread; saves screenshots.
 */
final class GuiDriver {
    private static final long WAIT_MILLIS = 20_000;
    private static final int SETTLE_MILLIS = 100;

    private final Robot robot;

    GuiDriver() {
        try {
            robot = new Robot();
        } catch (AWTException e) {
            throw new IllegalStateException("No display for the window tests (run them under xvfb-run -a)", e);
        }
        robot.setAutoDelay(20);
    }

    /** Reads something off the windows on the event thread. */
    static <T> T onEdt(Callable<T> read) {
        if (SwingUtilities.isEventDispatchThread()) {
            try {
                return read.call();
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        }
        Object[] result = new Object[1];
        try {
            SwingUtilities.invokeAndWait(() -> {
                try {
                    result[0] = read.call();
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
            });
        } catch (InterruptedException | InvocationTargetException e) {
            throw new IllegalStateException(e);
        }
        @SuppressWarnings("unchecked")
        T value = (T) result[0];
        return value;
    }

    /** Waits until the condition, read on the event thread, holds. */
    void waitFor(String what, Callable<Boolean> condition) {
        long end = System.currentTimeMillis() + WAIT_MILLIS;
        while (System.currentTimeMillis() < end) {
            if (Boolean.TRUE.equals(onEdt(condition))) {
                return;
            }
            robot.delay(25);
        }
        throw new AssertionError("Timed out waiting for " + what);
    }

    /**
     * Gives the X server time to deliver what the robot sent, then lets the event thread handle
     * it. The robot's own idle wait is not used: under an X server without a window manager it
     * now and then never returns, and once stuck it holds up every later call.
     */
    private void settle() {
        robot.delay(SETTLE_MILLIS);
        onEdt(() -> null);
        onEdt(() -> null);
    }

    void click(Component component) {
        clickWithoutWaiting(component);
        settle();
    }

    /** A click after which the event thread may stay busy (a button that waits there). */
    void clickWithoutWaiting(Component component) {
        waitFor("a showing, enabled " + component.getClass().getSimpleName(),
                () -> component.isShowing() && component.isEnabled());
        settle();
        // A window can be showing for Swing before the X server has mapped it, or still be on its
        // way to its centred place; a click then would land elsewhere. Move the pointer to the
        // component's centre again until it is seen over it.
        long end = System.currentTimeMillis() + WAIT_MILLIS;
        while (true) {
            Point centre = onEdt(() -> {
                Point at = component.getLocationOnScreen();
                return new Point(at.x + component.getWidth() / 2, at.y + component.getHeight() / 2);
            });
            robot.mouseMove(centre.x, centre.y);
            robot.delay(25);
            if (onEdt(() -> component.getMousePosition() != null)) {
                break;
            }
            if (System.currentTimeMillis() > end) {
                throw new AssertionError("Timed out waiting for the pointer over the "
                        + component.getClass().getSimpleName() + "; showing: "
                        + onEdt(() -> showingWindows().stream().map(w -> w.getClass().getSimpleName() + "@"
                                + w.getBounds()).toList()));
            }
        }
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
    }

    /** Types printable ASCII text into whatever has the keyboard focus. */
    void type(String text) {
        for (char c : text.toCharArray()) {
            boolean shift = Character.isUpperCase(c);
            int code = KeyEvent.getExtendedKeyCodeForChar(Character.toLowerCase(c));
            if (shift) {
                robot.keyPress(KeyEvent.VK_SHIFT);
            }
            robot.keyPress(code);
            robot.keyRelease(code);
            if (shift) {
                robot.keyRelease(KeyEvent.VK_SHIFT);
            }
        }
        settle();
    }

    void press(int keyCode) {
        robot.keyPress(keyCode);
        robot.keyRelease(keyCode);
        settle();
    }

    /** Select-all then delete in the focused text field. */
    void clearField() {
        robot.keyPress(KeyEvent.VK_CONTROL);
        press(KeyEvent.VK_A);
        robot.keyRelease(KeyEvent.VK_CONTROL);
        press(KeyEvent.VK_BACK_SPACE);
    }

    /**
     * What the window system's close box does: the window is asked to close. There is
     * no window manager under Xvfb to draw a frame, so the request is posted directly.
     */
    void closeByFrame(Window window) {
        SwingUtilities.invokeLater(() -> window.dispatchEvent(new WindowEvent(window, WindowEvent.WINDOW_CLOSING)));
        settle();
    }

    /** The message box that is showing now, waited for. */
    JDialog messageBox() {
        long end = System.currentTimeMillis() + WAIT_MILLIS;
        while (System.currentTimeMillis() < end) {
            Optional<JDialog> box = onEdt(() -> showingWindows().stream()
                    .filter(w -> w instanceof JDialog d && find(d, JOptionPane.class, p -> true).isPresent())
                    .map(w -> (JDialog) w).findFirst());
            if (box.isPresent()) {
                settle();
                return box.get();
            }
            robot.delay(25);
        }
        throw new AssertionError("Timed out waiting for a message box");
    }

    static String messageOf(JDialog box) {
        return onEdt(() -> String.valueOf(find(box, JOptionPane.class, p -> true).orElseThrow().getMessage()));
    }

    void clickButton(Container container, String label) {
        AbstractButton button = onEdt(() -> find(container, AbstractButton.class, b -> label.equals(b.getText()))
                .orElseThrow(() -> new AssertionError("No button " + label)));
        click(button);
    }

    static List<Window> showingWindows() {
        List<Window> showing = new ArrayList<>();
        for (Window window : Window.getWindows()) {
            if (window.isShowing()) {
                showing.add(window);
            }
        }
        return showing;
    }

    static <T extends Component> Optional<T> find(Container root, Class<T> type, Predicate<T> test) {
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

    /** Saves the window as it looks on the screen under build/screenshots/. */
    void screenshot(Window window, String name) {
        settle();
        robot.delay(100);
        Rectangle bounds = onEdt(window::getBounds);
        Path dir = Path.of(System.getProperty("velmora.screenshots", "target/screenshots"));
        try {
            Files.createDirectories(dir);
            ImageIO.write(robot.createScreenCapture(bounds), "png", dir.resolve(name + ".png").toFile());
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
