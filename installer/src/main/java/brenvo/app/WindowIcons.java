package brenvo.app;

import brenvo.util.IconUtil;
import java.awt.Component;
import java.awt.Graphics;
import java.awt.Image;
import java.awt.Window;
import java.awt.image.MultiResolutionImage;
import java.util.List;
import java.util.concurrent.CompletionStage;
import java.util.function.Consumer;
import javax.swing.Icon;
import javax.swing.SwingUtilities;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * The application icon as the windows carry it. Until the first window has painted they get
 * the scale-1 picture alone, all a window needs to appear; the larger scale is decoded after
 * that paint, off the event thread, and then handed to the windows already open and to the
 * taskbar, and every picture is painted again. At scale 1 nothing visible changes.
 */
final class WindowIcons {
    private static final Logger LOGGER = LoggerFactory.getLogger(WindowIcons.class);

    // Set before any window exists, cleared on the event thread once every scale is there.
    private static volatile boolean largeScalesDeferred;

    private WindowIcons() {}

    /** The icon to give a window or picture now. */
    static Image current() {
        return largeScalesDeferred ? IconUtil.getSwingIconAtScale1() : IconUtil.getSwingIcon();
    }

    /** The images to set as a window's icons: each scale of {@code icon}. */
    static List<Image> variants(Image icon) {
        return icon instanceof MultiResolutionImage multi ? multi.getResolutionVariants() : List.of(icon);
    }

    /**
     * Windows opened before {@code firstPaint} completes carry the scale-1 icon; then every
     * scale is decoded on a pool thread and given to them and to {@code taskbarIcon}.
     */
    static void deferLargeScales(CompletionStage<?> firstPaint, Consumer<Image> taskbarIcon) {
        largeScalesDeferred = true;
        firstPaint.thenApplyAsync(painted -> IconUtil.getSwingIcon()).whenComplete((icon, failure) -> {
            if (failure != null) {
                LOGGER.error("Could not read the application icon's larger scale", failure);
                return;
            }
            SwingUtilities.invokeLater(() -> giveEveryScale(icon, taskbarIcon));
        });
    }

    private static void giveEveryScale(Image icon, Consumer<Image> taskbarIcon) {
        List<Image> early = List.of(IconUtil.getSwingIconAtScale1());
        largeScalesDeferred = false;
        for (Window window : Window.getWindows()) {
            if (window.getIconImages().equals(early)) {
                window.setIconImages(variants(icon));
            }
            window.repaint();
        }
        taskbarIcon.accept(icon);
    }

    /** The application icon as a window's picture: the scales there are at each paint. */
    static final class Picture implements Icon {
        @Override
        public void paintIcon(Component c, Graphics g, int x, int y) {
            g.drawImage(current(), x, y, c);
        }

        @Override
        public int getIconWidth() {
            return IconUtil.getSwingIconAtScale1().getWidth();
        }

        @Override
        public int getIconHeight() {
            return IconUtil.getSwingIconAtScale1().getHeight();
        }
    }
}
