package brenvo.installer;

import brenvo.util.Lang;
import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.regex.Pattern;
import java.util.stream.Collectors;

/**
 * One launcher installation: its kind and its root. A list of them travels as
 * one text (the {@code --launchers} value): type, path, type, path, ... joined
 * by the platform's path-list separator, nothing escaped.
 */
public record Launcher(LauncherType launcherType, Path path) {

    @Override
    public String toString() {
        return Lang.get("launcher.installedat", launcherType.friendlyName(), path);
    }

    public String toShortString() {
        return launcherType.friendlyName();
    }

    public static String toString(List<Launcher> launchers) {
        return toString(launchers, File.pathSeparator);
    }

    static String toString(List<Launcher> launchers, String separator) {
        return launchers.stream()
                .map(launcher -> launcher.launcherType().name() + separator + launcher.path())
                .collect(Collectors.joining(separator));
    }

    /**
     * Reads a launcher list text; a last piece without a partner is ignored.
     *
     * @throws IllegalArgumentException for a type name that is not a {@link LauncherType}
     */
    public static List<Launcher> parseString(String text) {
        return parseString(text, File.pathSeparator);
    }

    static List<Launcher> parseString(String text, String separator) {
        // split drops empty pieces at the end, as the format wants.
        String[] pieces = text.split(Pattern.quote(separator));
        List<Launcher> launchers = new ArrayList<>();
        if (text.isEmpty()) {
            return launchers;
        }
        for (int i = 0; i + 1 < pieces.length; i += 2) {
            LauncherType type;
            try {
                type = LauncherType.valueOf(pieces[i].toUpperCase(Locale.ROOT));
            } catch (IllegalArgumentException e) {
                throw new IllegalArgumentException("Unknown launcher type " + pieces[i] + " in launcher list", e);
            }
            launchers.add(new Launcher(type, Path.of(pieces[i + 1])));
        }
        return launchers;
    }
}
