import java.awt.Robot;
import java.awt.event.InputEvent;

/**
 * Clicks the left mouse button at each point in turn on $DISPLAY, as a person
 * would, with a pause between clicks: java scripts/x-click.java X1 Y1 [X2 Y2 ...]
 */
public class XClick {
    public static void main(String[] args) throws Exception {
        Robot robot = new Robot();
        for (int i = 0; i + 1 < args.length; i += 2) {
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
