package brenvo.installer;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;

/** Tells whether the way from a launcher root to a path leaves the root through a link. */
final class LauncherRootLinks {
    private LauncherRootLinks() {}

    /** The refusal of a removal that would reach outside the launcher root. */
    static final class LinkLeavesRootException extends IOException {
        LinkLeavesRootException(String message) {
            super(message);
        }
    }

    /**
     * Fails when a directory between {@code root} and {@code path} (the path itself not
     * counted: a link there is removed as a link) is a link, or a Windows junction, that
     * leads outside {@code root}. Links that stay inside the root are followed as usual.
     */
    static void check(Path root, Path path) throws IOException {
        Path relative = root.relativize(path);
        if (relative.startsWith("..")) {
            throw new LinkLeavesRootException("Refusing to remove " + path + ": it is outside the launcher folder "
                    + root + ". Nothing was removed.");
        }
        Path realRoot = root.toRealPath();
        Path current = root;
        for (int i = 0; i < relative.getNameCount() - 1; i++) {
            current = current.resolve(relative.getName(i));
            if (!Files.exists(current, LinkOption.NOFOLLOW_LINKS)) {
                return;
            }
            Path real;
            try {
                real = current.toRealPath();
            } catch (NoSuchFileException e) {
                return; // A link to nothing: nothing lies beyond it.
            }
            if (!real.startsWith(realRoot)) {
                throw new LinkLeavesRootException("Refusing to remove anything through " + current
                        + ": it is a link to " + real + ", outside the launcher folder " + root
                        + ". Nothing was removed; remove the link or the files in it by hand.");
            }
        }
    }
}
