package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.awt.Image;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.Supplier;
import javax.swing.JFrame;
import javax.swing.SwingUtilities;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** The application icon's larger scale reaches the windows and the taskbar only after the first paint. */
class WindowIconsTest {
    @BeforeAll
    static void display() {
        Display.require();
    }

    @Test
    void aWindowMadeBeforeTheFirstPaintGetsEveryScaleAfterIt() throws Exception {
        CompletableFuture<Void> painted = new CompletableFuture<>();
        CompletableFuture<Image> taskbar = new CompletableFuture<>();
        WindowIcons.deferLargeScales(painted, taskbar::complete);
        JFrame early = onEdt(() -> {
            JFrame frame = new JFrame();
            InstallerGui.decorate(frame);
            return frame;
        });
        try {
            assertEquals(List.of(256), widths(onEdt(early::getIconImages)), "before the first paint");
            assertEquals(256, new WindowIcons.Picture().getIconWidth());

            painted.complete(null);
            Image everyScale = taskbar.get(30, TimeUnit.SECONDS);

            assertEquals(List.of(256, 512), widths(WindowIcons.variants(everyScale)), "taskbar");
            assertEquals(List.of(256, 512), widths(onEdt(early::getIconImages)), "window opened before");
            JFrame late = onEdt(() -> {
                JFrame frame = new JFrame();
                InstallerGui.decorate(frame);
                return frame;
            });
            assertEquals(List.of(256, 512), widths(onEdt(late::getIconImages)), "window opened after");
            onEdt(() -> {
                late.dispose();
                return null;
            });
        } finally {
            onEdt(() -> {
                early.dispose();
                return null;
            });
        }
    }

    private static List<Integer> widths(List<Image> images) {
        return images.stream().map(image -> image.getWidth(null)).toList();
    }

    private static <T> T onEdt(Supplier<T> work) throws Exception {
        AtomicReference<T> result = new AtomicReference<>();
        SwingUtilities.invokeAndWait(() -> result.set(work.get()));
        return result.get();
    }
}
