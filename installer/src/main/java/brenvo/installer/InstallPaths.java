package brenvo.installer;

import brenvo.util.CommandLineCodePage;
import brenvo.util.OperatingSystem;
import java.nio.charset.Charset;
import java.nio.file.Path;
import java.util.Locale;
import java.util.Optional;
import java.util.Set;
import java.util.function.Function;

/** Checks that the names and paths an installation writes into a launcher are usable, before anything is written. */
public final class InstallPaths {
    /** Names that Windows reserves for devices, with or without an extension. */
    private static final Set<String> DEVICE_NAMES = Set.of(
            "con", "prn", "aux", "nul", "com0", "com1", "com2", "com3", "com4", "com5", "com6", "com7", "com8", "com9",
            "lpt0", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9");

    private InstallPaths() {}

    /**
     * Fails unless {@code installName} is a plain name: one path component that means the same
     * file on every system, so the profile key, the reserved directory and the instance directory
     * stay inside the launcher root. '=' is refused too, as the name is part of the agent's path.
     */
    public static void checkInstallName(String installName) {
        String why = null;
        if (installName.isEmpty()) {
            why = "it is empty";
        } else if (installName.equals(".") || installName.equals("..")) {
            why = "it names a directory of its own";
        } else if (installName.chars().anyMatch(c -> c < 0x20 || c == 0x7f || "/\\:*?\"<>|=".indexOf(c) >= 0)) {
            why = "it holds a path separator, a control character or one of : * ? \" < > | =";
        } else if (installName.endsWith(".") || installName.endsWith(" ") || installName.startsWith(" ")) {
            why = "Windows would drop its leading or trailing dots and spaces";
        } else if (DEVICE_NAMES.contains(deviceStem(installName))) {
            why = "Windows reserves it for a device";
        }
        if (why != null) {
            throw new IllegalArgumentException(
                    "Not a usable install name: \"" + installName + "\" (" + why + "); it must be a plain file name");
        }
    }

    private static String deviceStem(String name) {
        int dot = name.indexOf('.');
        return (dot < 0 ? name : name.substring(0, dot)).trim().toLowerCase(Locale.ROOT);
    }

    /**
     * The path of the agent archive as it can be written into {@code -javaagent:<path>=<options>}.
     * Java cuts that option at the first '=', so a path holding one would load a different file: on
     * Windows the short (8.3) form of the launcher root is used instead when it has none, otherwise
     * the launcher root is refused. A launcher root the command line's code page cannot write is
     * refused whatever its short form (see {@link #checkCodePage}).
     *
     * @param shortForm the system's short form of an existing path, if it has one
     */
    public static String agentOptionPath(
            Path launcherRoot, Path agentPath, OperatingSystem os, Function<Path, Optional<String>> shortForm) {
        return agentOptionPath(launcherRoot, agentPath, os, shortForm, CommandLineCodePage.current());
    }

    /** The same for a Java that reads its command line in {@code codePage} on Windows. */
    public static String agentOptionPath(
            Path launcherRoot,
            Path agentPath,
            OperatingSystem os,
            Function<Path, Optional<String>> shortForm,
            Charset codePage) {
        checkCodePage(launcherRoot, agentPath, os, codePage);
        String path = agentPath.toString();
        if (path.indexOf('=') < 0) {
            return path;
        }
        String root = launcherRoot.toString();
        if (os == OperatingSystem.WINDOWS && path.startsWith(root)) {
            Optional<String> shortRoot = shortForm.apply(launcherRoot);
            String rest = path.substring(root.length());
            if (shortRoot.isPresent() && (shortRoot.get() + rest).indexOf('=') < 0) {
                return shortRoot.get() + rest;
            }
        }
        throw equalsSignRefused(launcherRoot);
    }

    /**
     * Refuses an agent path that Java on Windows cannot open: it reads its command line in the ANSI
     * code page, and before it adds the agent's archive to the class path it turns every short (8.3)
     * name back into the long one and hands that over in the same code page, so no other name of
     * the file helps.
     */
    public static void checkCodePage(Path launcherRoot, Path agentPath, OperatingSystem os, Charset codePage) {
        if (os == OperatingSystem.WINDOWS
                && !codePage.newEncoder().canEncode(agentPath.toAbsolutePath().toString())) {
            throw codePageRefused(launcherRoot, codePage);
        }
    }

    /** The refusal of a launcher root whose path Java on Windows cannot read from its command line. */
    public static IllegalArgumentException codePageRefused(Path launcherRoot, Charset codePage) {
        return new IllegalArgumentException("The launcher folder " + launcherRoot + " has characters that this"
                + " Windows' code page (" + codePage.name() + ") cannot write, and Java opens the game's agent in"
                + " that code page (even by a short 8.3 name), so the game could not start with the pack."
                + " Nothing was changed. Switch Windows to UTF-8 for programs (Settings, Time & language,"
                + " Language & region, Administrative language settings, Change system locale, \"Beta: Use"
                + " Unicode UTF-8 for worldwide language support\"), restart and install again; or keep the"
                + " launcher's data in a folder whose path has only letters of that code page.");
    }

    /** The refusal of a launcher root in whose path the agent cannot be named. */
    public static IllegalArgumentException equalsSignRefused(Path launcherRoot) {
        return new IllegalArgumentException("The launcher folder " + launcherRoot + " has '=' in its path, and"
                + " Java cannot start an agent from such a path (it cuts -javaagent:<path>=<options> at the first"
                + " '='). Nothing was changed. Rename the folder or move the launcher's data to a path"
                + " without '=', then install again.");
    }
}
