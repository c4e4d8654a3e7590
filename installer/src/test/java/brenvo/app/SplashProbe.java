package brenvo.app;

import java.awt.AWTEvent;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.SplashScreen;
import java.awt.Toolkit;
import java.awt.event.WindowEvent;
import java.io.File;
import javax.imageio.ImageIO;

/**
 * A start-up agent for the splash tests: says whether the JVM it runs in shows a splash
 * picture, saves what the screen shows of it, and when the first window opens says whether
 * the picture is gone and ends the JVM; a JVM that ends without a window says at its exit
 * whether the picture is gone. Argument: the screenshot's path, or "-" for none.
 */
public final class SplashProbe {
    private SplashProbe() {}

    public static void premain(String shot) throws Exception {
        SplashScreen splash = SplashScreen.getSplashScreen();
        if (splash == null) {
            System.out.println("splash: none");
        } else {
            Rectangle bounds = splash.getBounds();
            System.out.println("splash: shown " + bounds.width + "x" + bounds.height);
            if (!"-".equals(shot)) {
                ImageIO.write(new Robot().createScreenCapture(bounds), "png", new File(shot));
            }
        }
        System.out.flush();
        if (splash != null) {
            // For a run that opens no window: whether the picture was taken down by the end.
            Runtime.getRuntime().addShutdownHook(new Thread(() -> {
                System.out.println(
                        "at exit; splash: " + (SplashScreen.getSplashScreen() == null ? "closed" : "still shown"));
                System.out.flush();
            }));
        }
        Toolkit.getDefaultToolkit()
                .addAWTEventListener(
                        event -> {
                            if (event.getID() == WindowEvent.WINDOW_OPENED) {
                                System.out.println("window opened; splash: "
                                        + (SplashScreen.getSplashScreen() == null ? "closed" : "still shown"));
                                System.out.flush();
                                Runtime.getRuntime().halt(0);
                            }
                        },
                        AWTEvent.WINDOW_EVENT_MASK);
    }
}
