package brenvo.app;

import brenvo.model.AgentConfig;
import java.util.Arrays;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Optional;
import java.util.Set;

/**
 * The command line of the modes without a window. Unlike the window's arguments, every word
 * must be known here: a typing mistake in an admin's script is refused, not ignored.
 */
record UnattendedOptions(
        UnattendedOptions.Mode mode,
        Optional<String> launcher,
        Optional<String> profileName,
        boolean yes,
        boolean json,
        Optional<AgentConfig> agentConfig) {
    static final String USAGE = """
            usage: java -jar installer.jar --install --launcher TYPE[=ROOT] [--profile-name NAME] [--yes]
                   java -jar installer.jar --uninstall --launcher TYPE[=ROOT] [--profile-name NAME] [--yes]
                   java -jar installer.jar --status [--launcher TYPE[=ROOT]] [--json]
              TYPE is VANILLA, XBOX or PRISM; without ROOT the first launcher of that kind found is used.
              --yes goes on while the Minecraft launcher is open (exit status 2 otherwise).""";

    enum Mode {
        INSTALL,
        UNINSTALL,
        STATUS
    }

    /** True when the words ask for one of the modes without a window. */
    static boolean isRequested(String[] args) {
        List<String> words = Arrays.asList(args);
        return words.contains("--install") || words.contains("--uninstall") || words.contains("--status");
    }

    static UnattendedOptions read(String[] args) throws UnattendedRefusal {
        List<String> words = Arrays.asList(args);
        Set<Mode> modes = new LinkedHashSet<>();
        Optional<String> launcher = Optional.empty();
        Optional<String> profileName = Optional.empty();
        Optional<AgentConfig> agentConfig = Optional.empty();
        boolean yes = false;
        boolean json = false;
        for (int i = 0; i < words.size(); i++) {
            String word = words.get(i);
            switch (word) {
                case "--install" -> modes.add(Mode.INSTALL);
                case "--uninstall" -> modes.add(Mode.UNINSTALL);
                case "--status" -> modes.add(Mode.STATUS);
                case "--yes" -> yes = true;
                case "--json" -> json = true;
                case "--launcher" -> launcher = Optional.of(valueAfter(words, i++));
                case "--profile-name" -> profileName = Optional.of(valueAfter(words, i++));
                case "--agent-config" -> {
                    try {
                        agentConfig = Optional.of(AgentConfig.parseB64(valueAfter(words, i++)));
                    } catch (RuntimeException e) {
                        throw new UnattendedRefusal("--agent-config: " + e.getMessage());
                    }
                }
                default -> throw new UnattendedRefusal("unknown argument " + word);
            }
        }
        if (modes.size() != 1) {
            throw new UnattendedRefusal("give one of --install, --uninstall and --status");
        }
        Mode mode = modes.iterator().next();
        if (mode != Mode.STATUS && launcher.isEmpty()) {
            throw new UnattendedRefusal(
                    "--launcher TYPE[=ROOT] is needed with --" + mode.name().toLowerCase(Locale.ROOT));
        }
        if (json && mode != Mode.STATUS) {
            throw new UnattendedRefusal("--json goes with --status only");
        }
        if (mode == Mode.STATUS && (profileName.isPresent() || yes || agentConfig.isPresent())) {
            throw new UnattendedRefusal("--status takes only --launcher and --json");
        }
        if (mode == Mode.UNINSTALL && agentConfig.isPresent()) {
            throw new UnattendedRefusal("--agent-config goes with --install only");
        }
        if (profileName.isPresent() && profileName.get().isBlank()) {
            throw new UnattendedRefusal("--profile-name must not be empty");
        }
        return new UnattendedOptions(mode, launcher, profileName, yes, json, agentConfig);
    }

    private static String valueAfter(List<String> words, int at) throws UnattendedRefusal {
        if (at + 1 >= words.size()) {
            throw new UnattendedRefusal(words.get(at) + " needs a value");
        }
        return words.get(at + 1);
    }

    /** The installation's name given with --profile-name, made as the settings dialog makes it. */
    Optional<String> installName() {
        return profileName.map(AgentConfig::installIdFromDisplayName);
    }
}
