package velmora.common;

/**
 * JSON text that {@link StrictJson} refuses: what is wrong and where. The message is the
 * problem followed by its place as line, column and character index (UTF-16 units from the
 * start, a byte-order mark not counted); text that is not UTF-8 names its byte offset instead.
 */
public final class JsonSyntaxException extends IllegalArgumentException {
    private final String problem;
    private final String advice;
    private final long character;

    JsonSyntaxException(String problem, String advice, int line, int column, long character) {
        super(problem + " at line " + line + ", column " + column + " (character " + character + ")");
        this.problem = problem;
        this.advice = advice;
        this.character = character;
    }

    /** Text that is not UTF-8: no line or column can be given, only the byte. */
    JsonSyntaxException(long byteOffset) {
        super("is not UTF-8 text: invalid byte at byte offset " + byteOffset);
        this.problem = getMessage();
        this.advice = null;
        this.character = -1;
    }

    /** What is wrong, without its place. */
    public String problem() {
        return problem;
    }

    /** What the user can do about it, or null. */
    public String advice() {
        return advice;
    }

    /** Whether the problem has a line and column (text that is not UTF-8 has none). */
    public boolean hasPlace() {
        return character >= 0;
    }

    public long character() {
        return character;
    }
}
