package brenvo.app;

import java.util.List;

/**
 * The answer to {@code --help} and {@code -h}: every way the archive runs, with its options.
 * Printed before anything of the windowing toolkit is touched, so it needs no display.
 */
final class Help {
    private static final List<String> WORDS = List.of("--help", "-h");

    /** Made when asked for: formatting it on the way to the installer window would only cost time. */
    static String text() {
        return """
            Velmora Installer: puts the Velmora modpack into a Minecraft launcher and keeps it current.
            It needs Java 21 or later (java -version tells; Debian's own java is 17, which cannot run it).

            With a window (installer mode), as the Velmora bootstrap starts it:
              java -jar installer.jar [--launchers LIST] [--agent-config CONFIG]
            The updater window (updater mode), as the launch-time agent starts it when a newer subchannel exists:
              java -jar installer.jar --update --launchers LIST --agent-config CONFIG
              --launchers LIST       offer exactly these launchers: TYPE, the path separator, ROOT, repeated
                                     with the separator between them; without it every launcher found is offered
              --agent-config CONFIG  install this configuration (Base64, as the agent passes it) instead of the
                                     archive's preset
            Without a window, for admins and scripts (exit status 0 done, 1 failed, 2 launcher open):
            %s
            As a Java agent (the installation writes this into the game's start; not run by hand):
              java -javaagent:brenvo.jar=CONFIG ...
            This text:
              java -jar installer.jar --help   (or -h)
            Words the archive does not know are ignored, except by the modes without a window, which refuse them.
            """.formatted(UnattendedOptions.USAGE);
    }

    private Help() {}

    /** True when the command line asks for this text; it wins over every mode. */
    static boolean isRequested(String[] args) {
        for (String arg : args) {
            if (WORDS.contains(arg)) {
                return true;
            }
        }
        return false;
    }
}
