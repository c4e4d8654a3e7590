package brenvo.installer;

import java.io.IOException;
import java.nio.file.DirectoryNotEmptyException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.List;

/**
 * What an uninstallation did: the files and directories it removed, and what it left
 * in place because the installer did not write it (worlds, mods the pack updater
 * fetched, logs). Empty {@code removed} means nothing of the pack was there.
 */
public record PackRemoval(List<String> removed, List<Path> kept) {
    public boolean foundNothing() {
        return removed.isEmpty();
    }

    /** Collects what the removal steps do, in order. Links are removed as links, never followed. */
    public static final class Recorder {
        private final List<String> removed = new ArrayList<>();
        private final List<Path> kept = new ArrayList<>();

        /** Records a removal that is not a whole file, such as one entry of a launcher document. */
        public void removed(String what) {
            removed.add(what);
        }

        /** Deletes one file (or link) when it is there. */
        public void deleteFile(Path file) throws IOException {
            if (!Files.isDirectory(file, LinkOption.NOFOLLOW_LINKS) && Files.deleteIfExists(file)) {
                removed.add(file.toString());
            }
        }

        /** Deletes a directory with everything in it. */
        public void deleteTree(Path dir) throws IOException {
            if (!Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS)) {
                return;
            }
            Files.walkFileTree(dir, new SimpleFileVisitor<>() {
                @Override
                public FileVisitResult visitFile(Path file, BasicFileAttributes attrs) throws IOException {
                    Files.delete(file);
                    return FileVisitResult.CONTINUE;
                }

                @Override
                public FileVisitResult postVisitDirectory(Path d, IOException e) throws IOException {
                    if (e != null) {
                        throw e;
                    }
                    Files.delete(d);
                    return FileVisitResult.CONTINUE;
                }
            });
            removed.add(dir.toString());
        }

        /**
         * Deletes a directory the installation made when nothing is left in it; otherwise
         * records what is left as kept.
         */
        public void deleteDirIfEmpty(Path dir) throws IOException {
            if (!Files.isDirectory(dir, LinkOption.NOFOLLOW_LINKS)) {
                return;
            }
            try {
                Files.delete(dir);
                removed.add(dir.toString());
            } catch (DirectoryNotEmptyException e) {
                try (DirectoryStream<Path> left = Files.newDirectoryStream(dir)) {
                    left.forEach(kept::add);
                }
            } catch (NoSuchFileException e) {
                // Gone meanwhile: nothing to do.
            }
        }

        /** Drops kept entries that a later step removed (a directory emptied afterwards). */
        public PackRemoval done() {
            List<Path> present = kept.stream()
                    .filter(p -> Files.exists(p, LinkOption.NOFOLLOW_LINKS))
                    .distinct()
                    .toList();
            // A directory kept because of what is kept inside it says nothing more.
            List<Path> stillThere = present.stream()
                    .filter(p -> present.stream().noneMatch(q -> !q.equals(p) && q.startsWith(p)))
                    .toList();
            return new PackRemoval(List.copyOf(removed), stillThere);
        }
    }
}
