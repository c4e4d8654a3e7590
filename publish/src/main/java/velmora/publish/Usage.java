package velmora.publish;

import java.util.LinkedHashMap;
import java.util.Map;

/** The usage text of each command, and of the tool as a whole. */
final class Usage {
    private static final Map<String, String> COMMANDS = new LinkedHashMap<>();

    static {
        COMMANDS.put("keygen", """
                  keygen     --key FILE
                             makes an Ed25519 signing key in FILE (owner-only, never overwritten)
                             and prints its public key, the form the installer's publicKey takes
                """);
        COMMANDS.put("public-key", """
                  public-key --key FILE
                             prints the public key of an existing signing key
                """);
        COMMANDS.put("subchannel", """
                  subchannel --dir DIR --key FILE --name NAME --mc-version V --loader-version V
                             --update-url URL --unsup-config FILE [--replace] [--sequence-from N]
                             writes subchannel/NAME/info.json and its signature; its sequence is the
                             time of signing in seconds, at least N, and above every sequence published
                             in DIR or with FILE (recorded in FILE.sequences)
                """);
        COMMANDS.put("promote", """
                  promote    --dir DIR --name NAME [--public-key KEY]
                             points latest_subchannel at a published subchannel, once its
                             signature matches the deployment's key and it is not older
                """);
        COMMANDS.put("agent", """
                  agent      --dir DIR --key FILE --archive FILE [--public-key KEY] [--sequence-from N]
                             publishes an agent archive with latest_brenvo.json and its signature,
                             when FILE's key is the deployment's key; sequences as for subchannel
                """);
        COMMANDS.put("check", """
                  check      URL [--public-key KEY] [--subchannel NAME]... [--key FILE] [--sequence-from N]
                             reads the service at URL as installations do, each document more than
                             once, and reports every problem; with --key, sequences lower than those
                             last published with that key (FILE.sequences) fail, with --sequence-from,
                             sequences lower than N
                """);
        COMMANDS.put("cache-headers", """
                  cache-headers --update-url URL --out DIR
                             says how long caches may keep each file of the service at URL and writes
                             that as DIR/nginx-velmora-cache.conf and DIR/_headers
                """);
    }

    private static final String EXIT =
            "exit status: 0 done (check: no problems), 1 refused or problems found," + " 2 wrong usage\n";

    private Usage() {}

    /** The whole tool's usage. */
    static String all() {
        return "usage: velmora-publish COMMAND [OPTIONS]   (COMMAND --help shows one command)\n"
                + String.join("", COMMANDS.values()) + EXIT;
    }

    static boolean isCommand(String name) {
        return COMMANDS.containsKey(name);
    }

    /** One command's usage. */
    static String of(String command) {
        return "usage: velmora-publish " + COMMANDS.get(command).strip().replaceFirst(" +", " ") + "\n" + EXIT;
    }
}
