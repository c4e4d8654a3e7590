package velmora.testkit.windows;

import java.awt.AWTEvent;
import java.awt.Component;
import java.awt.Toolkit;
import java.awt.Window;
import java.awt.event.AWTEventListener;
import java.awt.event.ComponentEvent;
import java.awt.event.KeyEvent;
import java.awt.event.MouseEvent;
import java.awt.event.PaintEvent;
import java.util.ArrayDeque;
import java.util.Collections;
import java.util.Set;
import java.util.WeakHashMap;
import java.util.function.Predicate;

/**
 * What the event thread has dispatched, as the driver waits on it: which windows the window
 * system has painted since they were last shown, and the recent mouse and key events, each
 * numbered. A waiting thread is woken by every event.
 */
final class WindowEvents implements AWTEventListener {
    /** An input event as dispatched: its number, kind, target and key. */
    record Input(long number, int id, Component source, int keyCode) {}

    private static final int KEPT = 512;
    private static final long MASK = AWTEvent.PAINT_EVENT_MASK
            | AWTEvent.COMPONENT_EVENT_MASK
            | AWTEvent.WINDOW_EVENT_MASK
            | AWTEvent.MOUSE_EVENT_MASK
            | AWTEvent.KEY_EVENT_MASK;

    private final Set<Window> painted = Collections.newSetFromMap(new WeakHashMap<>());
    private final Set<Window> showingBefore = Collections.newSetFromMap(new WeakHashMap<>());
    private final ArrayDeque<Input> inputs = new ArrayDeque<>();
    private long count;

    private WindowEvents() {}

    /** Starts listening; windows already showing count as painted, since their paint went unseen. */
    static WindowEvents listen() {
        WindowEvents events = new WindowEvents();
        Toolkit.getDefaultToolkit().addAWTEventListener(events, MASK);
        synchronized (events) {
            for (Window window : Window.getWindows()) {
                if (window.isShowing()) {
                    events.showingBefore.add(window);
                }
            }
        }
        return events;
    }

    void stop() {
        Toolkit.getDefaultToolkit().removeAWTEventListener(this);
    }

    @Override
    public synchronized void eventDispatched(AWTEvent event) {
        count++;
        if (event instanceof PaintEvent && event.getSource() instanceof Window window) {
            painted.add(window);
        } else if (event.getID() == ComponentEvent.COMPONENT_HIDDEN && event.getSource() instanceof Window window) {
            painted.remove(window);
            showingBefore.remove(window);
        } else if (event instanceof MouseEvent || event instanceof KeyEvent) {
            int key = event instanceof KeyEvent k ? k.getKeyCode() : 0;
            inputs.addLast(new Input(count, event.getID(), (Component) event.getSource(), key));
            if (inputs.size() > KEPT) {
                inputs.removeFirst();
            }
        }
        notifyAll();
    }

    /** The number of the last event seen; inputs after it are those with a higher number. */
    synchronized long mark() {
        return count;
    }

    /** Whether the window system has painted the window since it was shown. */
    synchronized boolean painted(Window window) {
        return painted.contains(window) || showingBefore.contains(window);
    }

    /** How many inputs after the mark pass the test. */
    synchronized int inputsAfter(long mark, Predicate<Input> test) {
        int found = 0;
        for (Input input : inputs) {
            if (input.number() > mark && test.test(input)) {
                found++;
            }
        }
        return found;
    }

    /** Waits until the next event or at most the given time. */
    synchronized void awaitNext(long millis) throws InterruptedException {
        if (millis > 0) {
            wait(millis);
        }
    }
}
