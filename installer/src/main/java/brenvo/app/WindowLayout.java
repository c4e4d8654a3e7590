package brenvo.app;

import com.intellij.uiDesigner.core.GridConstraints;
import com.intellij.uiDesigner.core.Spacer;
import java.awt.Component;
import java.awt.Dimension;
import java.awt.Graphics;
import java.awt.Insets;
import java.awt.Rectangle;
import java.awt.Window;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.net.URL;
import javax.swing.Icon;
import javax.swing.ImageIcon;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JProgressBar;
import javax.swing.WindowConstants;

/** The layout the windows share: grid constraints, fillers, the picture, the progress bar, the main window's finish. */
final class WindowLayout {
    static final int FIXED = GridConstraints.SIZEPOLICY_FIXED;
    static final int GROWS = GridConstraints.SIZEPOLICY_CAN_SHRINK
            | GridConstraints.SIZEPOLICY_CAN_GROW
            | GridConstraints.SIZEPOLICY_WANT_GROW;
    static final int FLEXIBLE = GridConstraints.SIZEPOLICY_CAN_SHRINK | GridConstraints.SIZEPOLICY_CAN_GROW;

    private static final int PICTURE_SIZE = 256;

    private WindowLayout() {}

    static GridConstraints cell(int row, int column, int anchor, int fill, int hPolicy, int vPolicy) {
        return new GridConstraints(row, column, 1, 1, anchor, fill, hPolicy, vPolicy, null, null, null);
    }

    /** A cell of the given preferred size. */
    static GridConstraints cell(
            int row, int column, int anchor, int fill, int hPolicy, int vPolicy, Dimension preferred) {
        return new GridConstraints(row, column, 1, 1, anchor, fill, hPolicy, vPolicy, null, preferred, null);
    }

    /** A component that takes the full width of its row. */
    static GridConstraints fullWidth(int row) {
        return cell(row, 0, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_HORIZONTAL, GROWS, FIXED);
    }

    /** The fixed 256 x 256 picture area at the top centre. */
    static GridConstraints pictureCell(int row) {
        Dimension size = new Dimension(PICTURE_SIZE, PICTURE_SIZE);
        return new GridConstraints(
                row, 0, 1, 1, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_NONE, FIXED, FIXED, size, size, size);
    }

    static GridConstraints horizontalFiller(int row, int column) {
        return cell(row, column, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_HORIZONTAL, GROWS, 1);
    }

    static GridConstraints verticalFiller(int row, int column) {
        return cell(row, column, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_VERTICAL, 1, GROWS);
    }

    static Spacer filler() {
        return new Spacer();
    }

    /**
     * The picture: the layout's modpack logo, replaced by the application icon. The logo is
     * read only if it is ever painted, which it never is: decoding it would cost the first
     * window a picture nobody sees.
     */
    static JLabel picture() {
        URL initial = WindowLayout.class.getResource("/installer_images/velmora_modpack_1x.png");
        if (initial == null) {
            throw new IllegalStateException("Missing resource /installer_images/velmora_modpack_1x.png");
        }
        JLabel picture = new JLabel(new UnreadPicture(initial));
        picture.setIcon(new WindowIcons.Picture());
        return picture;
    }

    /** A picture of the slot's size that reads its image on its first paint. */
    private static final class UnreadPicture implements Icon {
        private final URL source;
        private ImageIcon image;

        UnreadPicture(URL source) {
            this.source = source;
        }

        @Override
        public void paintIcon(Component c, Graphics g, int x, int y) {
            if (image == null) {
                image = new ImageIcon(source);
            }
            image.paintIcon(c, g, x, y);
        }

        @Override
        public int getIconWidth() {
            return PICTURE_SIZE;
        }

        @Override
        public int getIconHeight() {
            return PICTURE_SIZE;
        }
    }

    /** Icon, size to content, and closing by the frame ends the process with status 0. */
    static void finishMainWindow(JFrame window, App app) {
        InstallerGui.decorate(window);
        window.setDefaultCloseOperation(WindowConstants.DO_NOTHING_ON_CLOSE);
        window.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent event) {
                app.exit(0);
            }
        });
        window.pack();
    }

    /**
     * Sizes the window to its content again and, when it grew past an edge of its screen,
     * moves it back inside; a window that fits stays where it is.
     */
    static void repackOnScreen(Window window) {
        window.pack();
        Rectangle screen = window.getGraphicsConfiguration().getBounds();
        Insets edges = window.getToolkit().getScreenInsets(window.getGraphicsConfiguration());
        int right = screen.x + screen.width - edges.right;
        int bottom = screen.y + screen.height - edges.bottom;
        int x = Math.max(screen.x + edges.left, Math.min(window.getX(), right - window.getWidth()));
        int y = Math.max(screen.y + edges.top, Math.min(window.getY(), bottom - window.getHeight()));
        if (x != window.getX() || y != window.getY()) {
            window.setLocation(x, y);
        }
    }

    static JProgressBar progressBar() {
        JProgressBar bar = new JProgressBar(0, 100);
        bar.setValue(0);
        bar.setBorderPainted(true);
        return bar;
    }
}
