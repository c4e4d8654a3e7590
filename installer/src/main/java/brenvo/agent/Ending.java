package brenvo.agent;

/**
 * How the agent's run ends: the game starts, or the game's process ends with a status.
 *
 * @param status the exit status; meaningless when the game starts
 */
public record Ending(boolean gameStarts, int status) {
    public static final Ending START_GAME = new Ending(true, 0);

    public static Ending exit(int status) {
        return new Ending(false, status);
    }
}
