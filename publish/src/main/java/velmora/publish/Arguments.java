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

    private Arguments() {}

    static Arguments parse(List<String> args, Set<String> valueOptions, Set<String> flags) throws UsageException {
        Arguments parsed = new Arguments();
        for (int i = 0; i < args.size(); i++) {
            String arg = args.get(i);
            if (!arg.startsWith("--")) {
                parsed.positional.add(arg);
            } else if (flags.contains(arg)) {
                parsed.values.computeIfAbsent(arg, k -> new ArrayList<>()).add("");
            } else if (valueOptions.contains(arg)) {
                if (i + 1 >= args.size()) throw new UsageException(arg + " needs a value");
                parsed.values.computeIfAbsent(arg, k -> new ArrayList<>()).add(args.get(++i));
            } else {
                throw new UsageException("unknown option " + arg);
            }
        }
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

    List<String> positional() {
        return positional;
    }
}
