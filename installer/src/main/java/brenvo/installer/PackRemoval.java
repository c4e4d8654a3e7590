package brenvo.installer;

import java.io.IOException;
import java.nio.file.DirectoryNotEmptyException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

/**
 * What an uninstallation did: what it removed, and what it left in place because an
 * installation did not write it (worlds, mods the pack updater fetched, logs, the player's
 * copies and profiles of the same name). Empty {@code removed} means nothing of the pack was
 * there.
 */
public record PackRemoval(List<String> removed, List<String> kept) {
    public boolean foundNothing() {
        return removed.isEmpty();
    }

    /**
     * Collects what the removal steps do, in order. Links are removed as links, never
     * followed; before anything is removed, {@link #refuseLinksLeaving} checks the way to it.
     */
    public static final class Recorder {
        private final Path launcherRoot;
        private final List<String> removed = new ArrayList<>();
        private final Set<Path> keptPaths = new LinkedHashSet<>();
        private final List<String> keptEntries = new ArrayList<>();

        public Recorder(Path launcherRoot) {
            this.launcherRoot = launcherRoot;
        }

        /**
         * Fails unless every directory on the way from the launcher root to each path stays
         * inside the launcher root: a link there to a folder elsewhere would have the removal
         * delete the player's files in that folder. Checked before anything is changed.
         */
        public void refuseLinksLeaving(List<Path> paths) throws IOException {
            for (Path path : paths) {
                LauncherRootLinks.check(launcherRoot, path);
            }
        }

        /** Records a removal that is not a whole file, such as one entry of a launcher document. */
        public void removed(String what) {
            removed.add(what);
        }

        /** Records something the installation's name matches but the installation did not write. */
        public void kept(String what) {
            keptEntries.add(what);
        }

        public void kept(Path path) {
            keptPaths.add(path);
        }

        /** Deletes one file (or link) when it is there. */
        public void deleteFile(Path file) throws IOException {
            if (!Files.isDirectory(file, LinkOption.NOFOLLOW_LINKS) && Files.deleteIfExists(file)) {
                removed.add(file.toString());
            }
        }

        /**
         * Removes what the layout names as the installation's own: its files, then, when any
         * of them was there, its directories that are left empty. What is left in them is kept.
         */
        public void deleteOwn(InstallLayout layout) throws IOException {
            int before = removed.size();
            for (Path file : layout.ownFiles()) {
                deleteFile(file);
            }
            if (removed.size() > before) {
                for (Path dir : layout.ownDirs()) {
                    deleteDirIfEmpty(dir);
                }
            }
        }

        /**
         * Deletes a directory the installation made when nothing is left in it; otherwise
         * records what is left as kept.
         */
        public void deleteDirIfEmpty(Path dir) throws IOException {
            if (!Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS)) {
                return;
            }
            if (!deleteIfEmpty(dir)) {
                try (DirectoryStream<Path> left = Files.newDirectoryStream(dir)) {
                    left.forEach(keptPaths::add);
                }
            }
        }

        /**
         * Deletes a launcher folder such as {@code versions} when this removal emptied it; a
         * folder with anything else in it is the launcher's and says nothing of the pack.
         */
        public void deleteParentIfEmptied(Path dir, int removedBefore) throws IOException {
            if (removed.size() > removedBefore && Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS)) {
                deleteIfEmpty(dir);
            }
        }

        /** How many removals were recorded so far. */
        public int count() {
            return removed.size();
        }

        private boolean deleteIfEmpty(Path dir) throws IOException {
            try {
                Files.delete(dir);
                removed.add(dir.toString());
                return true;
            } catch (DirectoryNotEmptyException e) {
                return false;
            } catch (NoSuchFileException e) {
                return true;
            }
        }

        /** Drops kept entries that a later step removed (a directory emptied afterwards). */
        public PackRemoval done() {
            List<Path> present = keptPaths.stream()
                    .filter(p -> Files.exists(p, LinkOption.NOFOLLOW_LINKS))
                    .toList();
            // A directory kept because of what is kept inside it says nothing more.
            List<String> kept = new ArrayList<>(keptEntries);
            present.stream()
                    .filter(p -> present.stream().noneMatch(q -> !q.equals(p) && q.startsWith(p)))
                    .forEach(p -> kept.add(p.toString()));
            return new PackRemoval(List.copyOf(removed), List.copyOf(kept));
        }
    }
}
