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
     * Java cuts that option at the first '=', so a path holding one would load a different file; and
     * on Windows Java reads its command line in the ANSI code page, so a character that code page
     * cannot write (a Cyrillic user name on a Western system) turns into '?'. On Windows the short
     * (8.3) form of the launcher root is used instead when it has neither; otherwise the launcher root
     * is refused.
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
        String path = agentPath.toString();
        boolean windows = os == OperatingSystem.WINDOWS;
        if (usable(path, windows, codePage)) {
            return path;
        }
        String root = launcherRoot.toString();
        if (windows && path.startsWith(root)) {
            Optional<String> shortRoot = shortForm.apply(launcherRoot);
            String rest = path.substring(root.length());
            if (shortRoot.isPresent() && usable(shortRoot.get() + rest, true, codePage)) {
                return shortRoot.get() + rest;
            }
        }
        if (path.indexOf('=') >= 0) {
            throw equalsSignRefused(launcherRoot);
        }
        throw codePageRefused(launcherRoot, codePage);
    }

    private static boolean usable(String path, boolean windows, Charset codePage) {
        return path.indexOf('=') < 0 && (!windows || codePage.newEncoder().canEncode(path));
    }

    /** The refusal of a launcher root whose path Java on Windows cannot read from its command line. */
    public static IllegalArgumentException codePageRefused(Path launcherRoot, Charset codePage) {
        return new IllegalArgumentException("The launcher folder " + launcherRoot + " has characters that this"
                + " Windows' code page (" + codePage.name() + ") cannot write, and Java reads the game's command"
                + " line in that code page, so the game could not find the agent. The folder has no short (8.3)"
                + " name to use instead (short names are switched off on its drive). Nothing was changed. Move the"
                + " launcher's data to a folder whose path has only plain letters (for example C:\\Games), or ask"
                + " an admin to switch short names on for the drive (fsutil 8dot3name set C: 0) and make the"
                + " folder anew, then install again.");
    }

    /** The refusal of a launcher root in whose path the agent cannot be named. */
    public static IllegalArgumentException equalsSignRefused(Path launcherRoot) {
        return new IllegalArgumentException("The launcher folder " + launcherRoot + " has '=' in its path, and"
                + " Java cannot start an agent from such a path (it cuts -javaagent:<path>=<options> at the first"
                + " '='). Nothing was changed. Rename the folder or move the launcher's data to a path"
                + " without '=', then install again.");
    }
}
