package brenvo.app;

/** A mistake or refusal of a mode without a window: one line on standard error, status 1. */
final class UnattendedRefusal extends Exception {
    UnattendedRefusal(String message) {
        super(message);
    }
}
