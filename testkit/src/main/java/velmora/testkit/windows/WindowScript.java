package velmora.testkit.windows;

import java.awt.Component;
import java.awt.Window;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import javax.swing.AbstractButton;
import javax.swing.JComboBox;
import javax.swing.JDialog;
import javax.swing.JOptionPane;

/**
 * The window driver's front for scripts: a Java agent ({@link WindowAgent}) that plays a
 * person at the windows of the program it is loaded into, step by step from a script file.
 * The shell loads it into a program's JVM, even one that another program starts, through the
 * environment:
 *
 * <pre>JAVA_TOOL_OPTIONS=-javaagent:window-driver.jar=/path/to/steps</pre>
 *
 * <p>A step is a line of words; a word in double quotes may hold spaces; {@code #} starts a
 * comment line. The settings come first:
 * <ul>
 * <li>{@code jvm TEXT}: act only in a JVM whose command line ({@code sun.java.command}) holds
 * TEXT; in every other JVM the agent does nothing at all, whatever its Java version;</li>
 * <li>{@code report FILE}: what happens is added to FILE line by line: "started PID" (the
 * JVM's process id), "ok STEP" for each step done, and last "done", "failed STEP: WHY", or
 * "ended before STEP" when the program ended first;</li>
 * <li>{@code screenshots DIR}: where screenshots go;</li>
 * <li>{@code limit SECONDS}: how long one step may wait (default 60).</li>
 * </ul>
 * Then the steps, each on the current window:
 * <ul>
 * <li>{@code window NAME}: waits for a window whose class (simple name), name or title is
 * NAME, shown and painted; it becomes the current window;</li>
 * <li>{@code message-box}: waits for a message box; it becomes the current window;</li>
 * <li>{@code expect TEXT}: waits until the current window shows TEXT (in a button, label,
 * field or its message);</li>
 * <li>{@code click TEXT}: clicks the button labelled TEXT (or the component named TEXT); the
 * step is done once the click is dispatched, as the program may end on it;</li>
 * <li>{@code choose TEXT}: picks the entry TEXT of the window's drop-down with two clicks;</li>
 * <li>{@code type TEXT}, {@code press KEY} (KeyEvent's name without VK_: ENTER, ESCAPE);</li>
 * <li>{@code screenshot NAME}: saves the current window as NAME.png;</li>
 * <li>{@code close}: asks the current window to close, as its close box does.</li>
 * </ul>
 * A failed step is reported, the whole screen saved as {@code window-driver-failure.png},
 * and the JVM ended with status {@value #FAILED}, so that nothing waits on a window nobody
 * will press. Every step is also told on standard error.
 */
public final class WindowScript {
    /** The exit status of a JVM whose script failed. */
    public static final int FAILED = 97;

    private static final List<String> SETTINGS = List.of("jvm", "report", "screenshots", "limit");

    private final List<List<String>> steps;
    private Path report;
    private Path screenshots = Path.of("build", "screenshots");
    private Duration limit = Duration.ofSeconds(60);
    private WindowDriver driver;
    private Window current;
    private volatile int performed;
    private boolean finished;

    WindowScript(List<List<String>> steps) {
        this.steps = steps;
    }

    /**
     * Plays the script at the windows of this JVM on a thread of its own. {@link WindowAgent}
     * calls it before the program's main runs, so that no window's first paint is missed.
     */
    public static void start(Path file) throws IOException {
        WindowScript script = new WindowScript(parse(Files.readAllLines(file, StandardCharsets.UTF_8)));
        script.settle();
        script.driver = new WindowDriver(script.limit, script.screenshots);
        Thread.ofPlatform().daemon().name("window-script").start(script::run);
    }

    /** The lines of a script as words; blank lines and comments dropped. */
    static List<List<String>> parse(List<String> lines) {
        List<List<String>> steps = new ArrayList<>();
        for (String line : lines) {
            String stripped = line.strip();
            if (stripped.isEmpty() || stripped.startsWith("#")) {
                continue;
            }
            List<String> words = new ArrayList<>();
            StringBuilder word = new StringBuilder();
            boolean quoted = false;
            boolean inWord = false;
            for (char c : stripped.toCharArray()) {
                if (c == '"') {
                    quoted = !quoted;
                    inWord = true;
                } else if (Character.isWhitespace(c) && !quoted) {
                    if (inWord) {
                        words.add(word.toString());
                        word.setLength(0);
                        inWord = false;
                    }
                } else {
                    word.append(c);
                    inWord = true;
                }
            }
            if (quoted) {
                throw new IllegalArgumentException("window driver: unclosed quote in: " + line);
            }
            if (inWord) {
                words.add(word.toString());
            }
            steps.add(words);
        }
        return steps;
    }

    private static String argument(List<String> step) {
        if (step.size() != 2) {
            throw new IllegalArgumentException(
                    "window driver: " + step.get(0) + " takes one word: " + String.join(" ", step));
        }
        return step.get(1);
    }

    /** Takes the settings, wherever they stand. */
    private void settle() {
        for (List<String> step : steps) {
            switch (step.get(0)) {
                case "report" -> report = Path.of(argument(step));
                case "screenshots" -> screenshots = Path.of(argument(step));
                case "limit" -> limit = Duration.ofSeconds(Long.parseLong(argument(step)));
                default -> {}
            }
        }
        if (report != null) {
            try {
                Files.deleteIfExists(report);
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
    }

    private void run() {
        tell("started " + ProcessHandle.current().pid());
        Thread script = Thread.currentThread();
        // The last step may end the program (OK on its last box): the report is finished first.
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            try {
                script.join(5_000);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            finish("ended before " + String.join(" ", steps.get(Math.min(performed, steps.size() - 1))));
        }));
        for (List<String> step : steps) {
            String line = String.join(" ", step);
            try {
                perform(step);
            } catch (RuntimeException | AssertionError e) {
                String why = String.valueOf(e.getMessage()).replace('\n', ' ');
                finish("failed " + line + ": " + why);
                try {
                    driver.screenshotOfScreen("window-driver-failure");
                } catch (RuntimeException again) {
                    System.err.println("window driver: no screenshot of the failure: " + again);
                }
                System.err.flush();
                Runtime.getRuntime().halt(FAILED);
            }
            performed++;
            if (!SETTINGS.contains(step.get(0))) {
                tell("ok " + line);
            }
        }
        finish("done");
    }

    /** Writes the report's last line, once. */
    private synchronized void finish(String last) {
        if (!finished) {
            finished = true;
            tell(last);
        }
    }

    private void perform(List<String> step) {
        switch (step.get(0)) {
            case "jvm", "report", "screenshots", "limit" -> {}
            case "window" -> {
                String name = argument(step);
                current = driver.window(
                        "a window " + name,
                        Window.class,
                        w -> name.equals(w.getClass().getSimpleName())
                                || name.equals(w.getName())
                                || name.equals(WindowDriver.titleOf(w)));
            }
            case "message-box" -> current = driver.messageBox();
            case "expect" -> {
                String text = argument(step);
                Window window = current();
                driver.waitFor(
                        WindowDriver.describe(window) + " showing \"" + text + "\"",
                        () -> window.isShowing() && shows(window, text));
            }
            case "click" -> {
                String text = argument(step);
                Window window = current();
                driver.clickWithoutWaiting(driver.waitForValue(
                        "\"" + text + "\" in " + WindowDriver.describe(window),
                        () -> WindowDriver.find(
                                        window,
                                        Component.class,
                                        c -> c.isShowing()
                                                && (c instanceof AbstractButton b && text.equals(b.getText())
                                                        || text.equals(c.getName())))
                                .map(Component.class::cast)));
            }
            case "choose" -> {
                Window window = current();
                JComboBox<?> box = driver.waitForValue(
                        "a drop-down in " + WindowDriver.describe(window),
                        () -> WindowDriver.find(window, JComboBox.class, c -> c.isShowing())
                                .map(c -> (JComboBox<?>) c));
                driver.choose(box, argument(step));
            }
            case "type" -> driver.type(argument(step));
            case "press" -> driver.press(Keys.named(argument(step)));
            case "screenshot" -> driver.screenshot(current(), argument(step));
            case "close" -> driver.closeByFrame(current());
            default -> throw new IllegalArgumentException("no step " + step.get(0));
        }
    }

    private Window current() {
        if (current == null) {
            throw new IllegalStateException("no window yet: a window or message-box step comes first");
        }
        return current;
    }

    /** Whether a component of the window, or its message, reads TEXT. */
    private static boolean shows(Window window, String text) {
        if (window instanceof JDialog box) {
            Optional<JOptionPane> pane = WindowDriver.find(box, JOptionPane.class, p -> true);
            if (pane.isPresent() && String.valueOf(pane.get().getMessage()).contains(text)) {
                return true;
            }
        }
        return WindowDriver.find(
                        window,
                        Component.class,
                        c -> c.isShowing() && WindowDriver.textOf(c).contains(text))
                .isPresent();
    }

    private synchronized void tell(String line) {
        System.err.println("window driver: " + line);
        if (report != null) {
            try {
                Files.writeString(
                        report,
                        line + "\n",
                        StandardCharsets.UTF_8,
                        StandardOpenOption.CREATE,
                        StandardOpenOption.APPEND);
            } catch (IOException e) {
                System.err.println("window driver: cannot write the report: " + e);
            }
        }
    }
}
