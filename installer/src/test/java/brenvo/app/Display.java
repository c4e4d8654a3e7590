package brenvo.app;

import static org.junit.jupiter.api.Assertions.fail;

import java.awt.GraphicsEnvironment;
import org.junit.jupiter.api.Assumptions;

/** The window tests need an X display; scripts/test.sh gives them one and then insists on it. */
final class Display {
    private Display() {}

    static void require() {
        if (!GraphicsEnvironment.isHeadless()) {
            return;
        }
        if (Boolean.getBoolean("velmora.requireDisplay")) {
            fail("No display for the window tests: run Maven under xvfb-run -a");
        }
        Assumptions.abort("No display: window tests skipped (run Maven under xvfb-run -a)");
    }
}
