package velmora.publish;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/** A command's options ("--name value", repeatable, or a "--flag") and its positional arguments. */
final class Arguments {
    /** Wrong use of the command line; the usage text follows the message. */
    static final class UsageException extends Exception {
        UsageException(String message) {
            super(message);
        }
    }

    private final Map<String, List<String>> values = new HashMap<>();
    private final List<String> positional = new ArrayList<>();
    private boolean help;

    private Arguments() {}

    /** Reads the arguments; a wrong one is reported unless help was asked for, which answers first. */
    static Arguments parse(List<String> args, Set<String> valueOptions, Set<String> flags) throws UsageException {
        Arguments parsed = new Arguments();
        UsageException wrong = null;
        for (int i = 0; i < args.size(); i++) {
            String arg = args.get(i);
            if (arg.equals("--help") || arg.equals("-h")) {
                parsed.help = true;
            } else if (!arg.startsWith("--")) {
                parsed.positional.add(arg);
            } else if (flags.contains(arg)) {
                parsed.values.computeIfAbsent(arg, k -> new ArrayList<>()).add("");
            } else if (valueOptions.contains(arg) && i + 1 < args.size()) {
                parsed.values.computeIfAbsent(arg, k -> new ArrayList<>()).add(args.get(++i));
            } else if (wrong == null) {
                wrong = new UsageException(
                        valueOptions.contains(arg) ? arg + " needs a value" : "unknown option " + arg);
            }
        }
        if (wrong != null && !parsed.help) throw wrong;
        return parsed;
    }

    String required(String option) throws UsageException {
        List<String> given = values.get(option);
        if (given == null) throw new UsageException("missing " + option);
        if (given.size() > 1) throw new UsageException(option + " given more than once");
        return given.get(0);
    }

    String optional(String option) throws UsageException {
        return values.containsKey(option) ? required(option) : null;
    }

    List<String> all(String option) {
        return values.getOrDefault(option, List.of());
    }

    boolean flag(String option) {
        return values.containsKey(option);
    }

    /** Whether {@code --help} or {@code -h} was given where an option may stand. */
    boolean help() {
        return help;
    }

    List<String> positional() {
        return positional;
    }
}
