package brenvo.agent;

import javax.imageio.ImageIO;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Toolkit;
import java.awt.event.KeyEvent;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * Runs the updater as a child under an X display (started by {@code xvfb-run}) and plays the
 * user: waits for its window, presses Update, waits for the done box, dismisses it. The
 * windows belong to another process, so they are found on the screen and driven with the
 * keyboard: the Update button and the box's OK button hold the focus when they appear.
 * Saves a screenshot of each window and exits with the updater's status.
 *
 * <p>Arguments: output file, screenshot directory, then the updater's command line.
 */
public final class UpdaterWindowDriver {
    private static final long WAIT_MILLIS = 50_000;

    private UpdaterWindowDriver() {
    }

    public static void main(String[] args) throws Exception {
        Path output = Path.of(args[0]);
        Path screenshots = Files.createDirectories(Path.of(args[1]));
        List<String> command = Arrays.asList(args).subList(2, args.length);
        Process updater = new ProcessBuilder(command).redirectErrorStream(true).redirectOutput(output.toFile()).start();
        Robot robot = new Robot();
        robot.setAutoDelay(50);

        Rectangle window = waitForWindow(robot, updater);
        robot.delay(700);
        save(robot, screenshots.resolve("updater-window.png"));
        pressSpaceOver(robot, window);

        waitForOutput(output, "Install done", updater);
        robot.delay(1_000);
        save(robot, screenshots.resolve("updater-done-box.png"));
        pressSpaceOver(robot, window);

        if (!updater.waitFor(30, TimeUnit.SECONDS)) {
            updater.destroyForcibly();
            System.err.println("the updater did not end after the done box");
            System.exit(100);
        }
        System.exit(updater.exitValue());
    }

    /** The bounds of what is drawn on the otherwise black screen, once something is. */
    private static Rectangle waitForWindow(Robot robot, Process updater) throws Exception {
        Rectangle screen = new Rectangle(Toolkit.getDefaultToolkit().getScreenSize());
        long deadline = System.currentTimeMillis() + WAIT_MILLIS;
        while (System.currentTimeMillis() < deadline && updater.isAlive()) {
            Rectangle drawn = drawnArea(robot.createScreenCapture(screen));
            if (drawn != null && drawn.width > 100 && drawn.height > 100) {
                return drawn;
            }
            Thread.sleep(200);
        }
        throw fail("no updater window appeared", updater);
    }

    private static Rectangle drawnArea(BufferedImage image) {
        int minX = Integer.MAX_VALUE, minY = Integer.MAX_VALUE, maxX = -1, maxY = -1;
        for (int y = 0; y < image.getHeight(); y += 4) {
            for (int x = 0; x < image.getWidth(); x += 4) {
                if ((image.getRGB(x, y) & 0xffffff) != 0) {
                    minX = Math.min(minX, x);
                    minY = Math.min(minY, y);
                    maxX = Math.max(maxX, x);
                    maxY = Math.max(maxY, y);
                }
            }
        }
        return maxX < 0 ? null : new Rectangle(minX, minY, maxX - minX + 1, maxY - minY + 1);
    }

    /** Without a window manager the keyboard goes to the window under the pointer. */
    private static void pressSpaceOver(Robot robot, Rectangle window) {
        robot.mouseMove(window.x + window.width / 2, window.y + window.height / 2);
        robot.delay(200);
        robot.keyPress(KeyEvent.VK_SPACE);
        robot.keyRelease(KeyEvent.VK_SPACE);
    }

    private static void waitForOutput(Path output, String text, Process updater) throws Exception {
        long deadline = System.currentTimeMillis() + WAIT_MILLIS;
        while (System.currentTimeMillis() < deadline) {
            if (Files.readString(output, StandardCharsets.UTF_8).contains(text)) {
                return;
            }
            if (!updater.isAlive()) {
                break;
            }
            Thread.sleep(200);
        }
        throw fail("the updater never wrote \"" + text + "\"", updater);
    }

    private static void save(Robot robot, Path file) throws IOException {
        BufferedImage shot = robot.createScreenCapture(new Rectangle(Toolkit.getDefaultToolkit().getScreenSize()));
        ImageIO.write(shot, "png", file.toFile());
    }

    private static AssertionError fail(String what, Process updater) {
        updater.destroyForcibly();
        return new AssertionError(what);
    }
}
