package brenvo.app;

import brenvo.installer.Launcher;
import brenvo.model.AgentConfig;
import java.util.Arrays;
import java.util.List;
import java.util.Optional;
import org.slf4j.Logger;

/**
 * The application's arguments: {@code --launchers <list>}, {@code --agent-config <Base64>}
 * and {@code --update}, matched as whole words anywhere. Only the first occurrence of an
 * option with a value counts, and its value is the next argument whatever it looks like.
 */
record CommandLine(Optional<List<Launcher>> launchers, Optional<AgentConfig> agentConfig, boolean update) {

    /**
     * Reads the arguments in the order launchers, agent configuration, mode, logging each.
     *
     * @throws IllegalArgumentException when the launcher list names an unknown kind
     * @throws brenvo.util.JsonUtil.JsonParseException when the configuration cannot be read
     */
    static CommandLine read(String[] args, Logger logger) {
        List<String> words = Arrays.asList(args);

        Optional<List<Launcher>> launchers = Optional.empty();
        Optional<String> launcherList = valueOf(words, "--launchers");
        if (launcherList.isPresent()) {
            logger.info("Going to use provided list of launchers");
            launchers = Optional.of(Launcher.parseString(launcherList.get()));
        } else if (words.contains("--launchers")) {
            logger.warn("--launchers was given but no list of launchers provided");
        }

        Optional<AgentConfig> agentConfig = Optional.empty();
        Optional<String> encodedConfig = valueOf(words, "--agent-config");
        if (encodedConfig.isPresent()) {
            logger.info("Going to use provided agent config");
            agentConfig = Optional.of(AgentConfig.parseB64(encodedConfig.get()));
        } else if (words.contains("--agent-config")) {
            logger.warn("--agent-config was given but no agent config provided");
        }

        boolean update = asksForUpdaterMode(args);
        if (update) {
            logger.info("Going to run in updater mode");
        }
        return new CommandLine(launchers, agentConfig, update);
    }

    /** True when the arguments hold {@code --update}, the one word that chooses a mode. */
    static boolean asksForUpdaterMode(String[] args) {
        return Arrays.asList(args).contains("--update");
    }

    /** The argument after the first occurrence of {@code option}, when there is one. */
    private static Optional<String> valueOf(List<String> words, String option) {
        int at = words.indexOf(option);
        return at >= 0 && at + 1 < words.size() ? Optional.of(words.get(at + 1)) : Optional.empty();
    }
}
