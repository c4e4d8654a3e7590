package velmora.publish;

/**
 * The sequence of a newly signed document. It is the time of signing in seconds since 1970, and
 * never lower than one above the highest sequence published before nor than a floor the maintainer
 * gives: so a directory rebuilt from nothing continues above everything an earlier one published,
 * even when nothing of the earlier one is left to read.
 */
final class NextSequence {
    /** The largest whole number every reader keeps exactly (2^53 - 1). */
    static final long LARGEST = 9007199254740991L;

    private NextSequence() {}

    static long after(long highestPublished, long floor, long epochSeconds) throws PublishException {
        long next = Math.max(Math.max(highestPublished + 1, floor), epochSeconds);
        if (highestPublished >= LARGEST || next > LARGEST) {
            throw new PublishException("the next sequence would be above " + LARGEST
                    + ", the largest installations read exactly; give a lower --sequence-from");
        }
        return next;
    }

    /** The value of {@code --sequence-from}: a whole number from 1 to {@link #LARGEST}. */
    static long parseFloor(String text) throws PublishException {
        if (text.matches("[0-9]{1,16}")) {
            long value = Long.parseLong(text);
            if (value >= 1 && value <= LARGEST) return value;
        }
        throw new PublishException(
                "malformed --sequence-from \"" + text + "\": give a whole number from 1 to " + LARGEST);
    }
}
