package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Dimension;
import java.awt.Point;
import java.awt.Rectangle;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.SwingUtilities;
import org.junit.jupiter.api.Test;

class WindowLayoutTest {
    /** A window that grows past the screen's edge comes back inside; one that fits stays put. */
    @Test
    void aWindowThatGrowsStaysOnTheScreen() throws Exception {
        SwingUtilities.invokeAndWait(() -> {
            JFrame window = new JFrame();
            try {
                JLabel content = new JLabel();
                content.setPreferredSize(new Dimension(200, 100));
                window.add(content);
                window.pack();
                Rectangle screen = window.getGraphicsConfiguration().getBounds();
                Point fits = new Point(screen.x + 10, screen.y + 10);
                window.setLocation(fits);
                WindowLayout.repackOnScreen(window);
                assertEquals(fits, window.getLocation());

                window.setLocation(screen.x + screen.width - 250, fits.y);
                content.setPreferredSize(new Dimension(600, 100));
                WindowLayout.repackOnScreen(window);
                assertTrue(screen.contains(window.getBounds()), window.getBounds() + " on " + screen);
                assertEquals(fits.y, window.getY());
            } finally {
                window.dispose();
            }
        });
    }
}
