package brenvo.app;

import brenvo.installer.AppFramework;
import java.util.function.DoubleConsumer;

/**
 * The shell's side of a progress task. A step reports to its parent: closing it
 * counts one completed step and passes completed / expected to the parent's
 * progress sink; its messages go to the parent's message sink.
 * Used by one worker thread at a time, one step after another, so the counter needs no lock.
 */
public final class TaskImpl implements AppFramework.Task {
    /** Receives a language key and its arguments. */
    @FunctionalInterface
    public interface MessageSetter {
        void setMessage(String key, Object... args);
    }

    private final String title;
    private final Object[] titleFormatArgs;
    private int expectedLength = 1;
    private int completedLength;
    private DoubleConsumer onUpdate = fraction -> {};
    private Runnable onClose = () -> {};
    private MessageSetter messageSetter = (key, args) -> {};

    public TaskImpl(String title, Object... titleFormatArgs) {
        this.title = title;
        this.titleFormatArgs = titleFormatArgs;
    }

    public TaskImpl setOnUpdate(DoubleConsumer onUpdate) {
        this.onUpdate = onUpdate;
        return this;
    }

    public TaskImpl setOnClose(Runnable onClose) {
        this.onClose = onClose;
        return this;
    }

    /** Sets the message sink and shows this task's own text on it at once. */
    public TaskImpl setMessageSetter(MessageSetter messageSetter) {
        this.messageSetter = messageSetter;
        messageSetter.setMessage(title, titleFormatArgs);
        return this;
    }

    @Override
    public TaskImpl expect(int n) {
        expectedLength = n;
        return this;
    }

    @Override
    public TaskImpl start(String key, Object... args) {
        TaskImpl step = new TaskImpl(key, args);
        step.setOnClose(() -> {
            completedLength++;
            onUpdate.accept((double) completedLength / expectedLength);
        });
        step.setMessageSetter(messageSetter);
        return step;
    }

    @Override
    public void close() {
        onClose.run();
    }
}
