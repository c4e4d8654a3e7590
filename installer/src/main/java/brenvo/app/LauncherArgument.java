package brenvo.app;

import brenvo.installer.Launcher;
import brenvo.installer.LauncherHandler;
import brenvo.installer.LauncherType;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.stream.Collectors;

/** The launcher that {@code --launcher TYPE[=ROOT]} names. */
final class LauncherArgument {
    private LauncherArgument() {}

    /**
     * {@code TYPE} alone: the first launcher of that kind found on this machine.
     * {@code TYPE=ROOT}: that folder, which must hold such a launcher.
     */
    static Launcher resolve(String text, AppEnvironment environment) throws UnattendedRefusal {
        int equals = text.indexOf('=');
        String typeName = equals < 0 ? text : text.substring(0, equals);
        LauncherType type;
        try {
            type = LauncherType.valueOf(typeName.toUpperCase(Locale.ROOT));
        } catch (IllegalArgumentException e) {
            throw new UnattendedRefusal("unknown launcher type " + typeName + " (use "
                    + Arrays.stream(LauncherType.values()).map(Enum::name).collect(Collectors.joining(", ")) + ")");
        }
        LauncherHandler handler = environment.handlers().apply(type);
        if (equals >= 0) {
            String rootText = text.substring(equals + 1);
            if (rootText.isEmpty()) {
                throw new UnattendedRefusal("--launcher " + text + " names no folder");
            }
            // The launcher files carry paths built from the root, which must not depend on where this ran.
            Path root = Path.of(rootText).toAbsolutePath().normalize();
            if (!handler.doesLauncherExistAt(root)) {
                throw new UnattendedRefusal("no " + type.friendlyName() + " at " + root + " (it holds no "
                        + handler.launcherMarker() + ")");
            }
            return new Launcher(type, root);
        }
        List<Launcher> found = environment.discovery().get().stream()
                .filter(launcher -> launcher.launcherType() == type)
                .toList();
        if (found.isEmpty()) {
            throw new UnattendedRefusal("no " + type.friendlyName()
                    + " found on this machine; name its folder with --launcher " + type.name() + "=<folder>");
        }
        return found.get(0);
    }
}
