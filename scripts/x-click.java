import java.awt.Robot;
import java.awt.event.InputEvent;
import java.awt.event.KeyEvent;

/**
 * Clicks the left mouse button at each point in turn on $DISPLAY, as a person
 * would, with a pause between clicks: java scripts/x-click.java X1 Y1 [X2 Y2 ...];
 * the word "enter" in place of a point presses the Enter key instead.
 */
public class XClick {
    public static void main(String[] args) throws Exception {
        Robot robot = new Robot();
        for (int i = 0; i < args.length; i += 2) {
            if (args[i].equals("enter")) {
                robot.keyPress(KeyEvent.VK_ENTER);
                robot.keyRelease(KeyEvent.VK_ENTER);
                robot.waitForIdle();
                robot.delay(700);
                i--;
                continue;
            }
            robot.mouseMove(Integer.parseInt(args[i]), Integer.parseInt(args[i + 1]));
            robot.delay(150);
            robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
            robot.delay(50);
            robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
            robot.waitForIdle();
            robot.delay(700);
        }
    }
}
