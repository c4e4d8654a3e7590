package velmora.publish;

/** A command that cannot be carried out; its message is shown to the maintainer as is. */
public final class PublishException extends Exception {
    public PublishException(String message) {
        super(message);
    }

    public PublishException(String message, Throwable cause) {
        super(message, cause);
    }
}
