package brenvo.checker;

/**
 * Proves a Java runtime for the bootstrap: exit status 0 exactly when the
 * runtime is of feature version 21 or later. Older runtimes cannot even load
 * this class (class file version 65), which ends them with a non-zero status.
 */
public class Checker {
    public Checker() {
    }

    public static void main(String[] args) {
        if (Runtime.version().feature() < 21) {
            System.exit(1);
        }
    }
}
