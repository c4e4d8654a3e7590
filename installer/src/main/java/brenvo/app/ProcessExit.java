package brenvo.app;

/** Ends the process with a status; tests put a recorder in its place. */
@FunctionalInterface
public interface ProcessExit {
    void exit(int status);
}
