package brenvo.installer;

/** An installation step failed; the message is the step's fixed text, the cause says why. */
public final class InstallStepException extends Exception {
    public InstallStepException(String message, Throwable cause) {
        super(message, cause);
    }
}
