package velmora.publish;

/** A command that cannot be carried out; its message is shown to the maintainer as is. */
public class PublishException extends Exception {
    public PublishException(String message) {
        super(message);
    }

    public PublishException(String message, Throwable cause) {
        super(message, cause);
    }

    /** A command that failed after it had written some files; its message says which. */
    public static final class PartlyDone extends PublishException {
        public PartlyDone(String message, Throwable cause) {
            super(message, cause);
        }
    }
}
