package velmora.publish;

import java.io.Closeable;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.channels.SeekableByteChannel;
import java.nio.file.DirectoryStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.SecureDirectoryStream;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributeView;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import java.util.Set;
import velmora.common.AtomicFiles;

/**
 * Writes files below one directory so that nothing lands outside it, even when a directory
 * inside it is swapped for a symbolic link while a command runs. Each directory on the way is
 * opened once, relative to its parent and without following a link; the temporary file is
 * created in the opened directory and renamed there, and just before the rename the path is
 * looked up again and must still lead, through no link, to the directories that were opened.
 *
 * <p>Where the platform cannot open directories that way (Windows), the path is checked for
 * links before the temporary file is made and again before the rename.
 */
final class ConfinedDirectory {
    /** Called just before a staged file is renamed into place; tests use it to change the tree. */
    interface BeforeRename {
        void run(String path) throws IOException;
    }

    private static final Set<PosixFilePermission> NEW_FILE = PosixFilePermissions.fromString("rw-r--r--");

    private final Path root;
    private final BeforeRename beforeRename;
    private final boolean openDirectories;

    /**
     * @param openDirectories whether to open the directories where the platform can (tests of the
     *                        path-checking way, which Windows takes, give false)
     */
    ConfinedDirectory(Path root, BeforeRename beforeRename, boolean openDirectories) {
        this.root = root;
        this.beforeRename = beforeRename;
        this.openDirectories = openDirectories;
    }

    /** A file written under a temporary name in its own directory, not yet in place. */
    abstract static class Staged implements Closeable {
        final String path;

        Staged(String path) {
            this.path = path;
        }
    }

    /** Writes {@code bytes} to a new temporary file beside {@code path}, forced to disk. */
    Staged stage(String path, byte[] bytes) throws IOException {
        List<String> parts = parts(path);
        // The update directory itself is the maintainer's choice, made on first publish.
        Files.createDirectories(root);
        if (openDirectories) {
            DirectoryStream<Path> top = Files.newDirectoryStream(root);
            if (top instanceof SecureDirectoryStream<Path> secure) {
                return SecureStaged.create(secure, root, parts, path, bytes);
            }
            top.close();
        }
        return PlainStaged.create(this, parts, path, bytes);
    }

    /** Renames a staged file over its target, once the way to it is still the one it was made in. */
    void putInPlace(Staged staged) throws IOException {
        try (staged) {
            beforeRename.run(staged.path);
            if (staged instanceof SecureStaged secure) {
                secure.putInPlace();
            } else {
                ((PlainStaged) staged).putInPlace(this);
            }
        }
    }

    /** Removes a staged file that will not be put in place. */
    static void discard(Staged staged) {
        try (staged) {
            if (staged instanceof SecureStaged secure) {
                secure.discard();
            } else {
                Files.deleteIfExists(((PlainStaged) staged).temp);
            }
        } catch (IOException ignored) {
            // a left temporary file is named ".<name>.velmora-….tmp", served by no client path
        }
    }

    /** Writes one file: staged, then put in place. */
    void write(String path, byte[] bytes) throws IOException {
        Staged staged = stage(path, bytes);
        try {
            putInPlace(staged);
        } catch (IOException | RuntimeException e) {
            discard(staged);
            throw e;
        }
    }

    private static List<String> parts(String path) {
        List<String> parts = new ArrayList<>();
        for (Path part : Path.of(path)) parts.add(part.toString());
        return parts;
    }

    private static IOException changed(Path at) {
        return new IOException(at + " changed while it was being written (it is now a symbolic link or another"
                + " directory); nothing was put in place through it, and nothing is written outside the update"
                + " directory");
    }

    /** A directory opened relative to its parent, with the identity it had when opened. */
    private record Opened(SecureDirectoryStream<Path> stream, Path path, Object key) {
        static Opened of(SecureDirectoryStream<Path> stream, Path path) throws IOException {
            return new Opened(
                    stream,
                    path,
                    stream.getFileAttributeView(BasicFileAttributeView.class)
                            .readAttributes()
                            .fileKey());
        }
    }

    /** Staged through directories opened once (openat, renameat). */
    private static final class SecureStaged extends Staged {
        private final List<Opened> chain;
        private final Path name;
        private final Path temp;

        private SecureStaged(String path, List<Opened> chain, Path name, Path temp) {
            super(path);
            this.chain = chain;
            this.name = name;
            this.temp = temp;
        }

        /** Takes over {@code top}, the opened update directory, and closes it with the rest of the chain. */
        static SecureStaged create(
                SecureDirectoryStream<Path> top, Path root, List<String> parts, String path, byte[] bytes)
                throws IOException {
            List<Opened> chain = new ArrayList<>();
            try {
                try {
                    chain.add(Opened.of(top, root));
                } catch (IOException | RuntimeException e) {
                    top.close();
                    throw e;
                }
                for (String dir : parts.subList(0, parts.size() - 1)) {
                    chain.add(openChild(chain, dir));
                }
                SecureDirectoryStream<Path> here = chain.get(chain.size() - 1).stream();
                Path name = Path.of(parts.get(parts.size() - 1));
                removeLeftovers(here, name.toString());
                Set<PosixFilePermission> permissions = permissionsOf(here, name);
                Path temp = createTemp(here, name, bytes, permissions);
                return new SecureStaged(path, chain, name, temp);
            } catch (IOException | RuntimeException e) {
                closeAll(chain, e);
                throw e;
            }
        }

        /** Opens {@code name} inside the last directory of the chain, making it first when missing. */
        private static Opened openChild(List<Opened> chain, String name) throws IOException {
            Opened parent = chain.get(chain.size() - 1);
            Path child = parent.path().resolve(name);
            try {
                return openIn(parent, name, child);
            } catch (NoSuchFileException missing) {
                verify(chain);
                try {
                    Files.createDirectory(child);
                } catch (FileAlreadyExistsException raced) {
                    // made meanwhile; opened below like any other
                }
                return openIn(parent, name, child);
            }
        }

        /** Opens a directory relative to its parent; a link there is not followed but refused. */
        private static Opened openIn(Opened parent, String name, Path child) throws IOException {
            SecureDirectoryStream<Path> stream;
            try {
                stream = (SecureDirectoryStream<Path>)
                        parent.stream().newDirectoryStream(Path.of(name), LinkOption.NOFOLLOW_LINKS);
            } catch (NoSuchFileException missing) {
                throw missing;
            } catch (IOException notADirectory) {
                throw notConfined(child, notADirectory);
            }
            try {
                return Opened.of(stream, child);
            } catch (IOException | RuntimeException e) {
                stream.close();
                throw e;
            }
        }

        private static IOException notConfined(Path at, IOException cause) {
            if (Files.isSymbolicLink(at)) {
                return new IOException(
                        at + " is a symbolic link; nothing inside the update directory is followed through one", cause);
            }
            return cause;
        }

        private static void removeLeftovers(SecureDirectoryStream<Path> dir, String name) throws IOException {
            List<Path> leftovers = new ArrayList<>();
            for (Path entry : dir) {
                if (AtomicFiles.isTempNameFor(entry.getFileName().toString(), name)) leftovers.add(entry.getFileName());
            }
            for (Path leftover : leftovers) {
                BasicFileAttributes attributes = dir.getFileAttributeView(
                                leftover, BasicFileAttributeView.class, LinkOption.NOFOLLOW_LINKS)
                        .readAttributes();
                if (attributes.isRegularFile()) dir.deleteFile(leftover);
            }
        }

        /** The target's permissions, so a replaced document stays as readable as it was; rw-r--r-- for a new one. */
        private static Set<PosixFilePermission> permissionsOf(SecureDirectoryStream<Path> dir, Path name)
                throws IOException {
            try {
                var attributes = dir.getFileAttributeView(name, PosixFileAttributeView.class, LinkOption.NOFOLLOW_LINKS)
                        .readAttributes();
                return attributes.isRegularFile() ? attributes.permissions() : NEW_FILE;
            } catch (NoSuchFileException e) {
                return NEW_FILE;
            }
        }

        private static Path createTemp(
                SecureDirectoryStream<Path> dir, Path name, byte[] bytes, Set<PosixFilePermission> permissions)
                throws IOException {
            Set<OpenOption> options =
                    Set.of(StandardOpenOption.WRITE, StandardOpenOption.CREATE_NEW, LinkOption.NOFOLLOW_LINKS);
            for (int attempt = 0; ; attempt++) {
                Path temp = Path.of(AtomicFiles.tempNameFor(name.toString()));
                SeekableByteChannel channel;
                try {
                    channel = dir.newByteChannel(
                            temp,
                            options,
                            PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------")));
                } catch (FileAlreadyExistsException taken) {
                    if (attempt < 10) continue;
                    throw taken;
                }
                try (channel) {
                    ByteBuffer buffer = ByteBuffer.wrap(bytes);
                    while (buffer.hasRemaining()) channel.write(buffer);
                    if (channel instanceof FileChannel file) file.force(true);
                    dir.getFileAttributeView(temp, PosixFileAttributeView.class, LinkOption.NOFOLLOW_LINKS)
                            .setPermissions(permissions);
                } catch (IOException | RuntimeException e) {
                    try {
                        dir.deleteFile(temp);
                    } catch (IOException suppressed) {
                        e.addSuppressed(suppressed);
                    }
                    throw e;
                }
                return temp;
            }
        }

        /** Every opened directory is still where it was, reached through no link. */
        private static void verify(List<Opened> chain) throws IOException {
            for (int i = 0; i < chain.size(); i++) {
                Opened opened = chain.get(i);
                BasicFileAttributes now;
                try {
                    // The update directory itself may be reached through a link of the maintainer's.
                    now = i == 0
                            ? Files.readAttributes(opened.path(), BasicFileAttributes.class)
                            : Files.readAttributes(opened.path(), BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
                } catch (IOException gone) {
                    throw changed(opened.path());
                }
                if (!now.isDirectory() || !Objects.equals(now.fileKey(), opened.key())) {
                    throw changed(opened.path());
                }
            }
        }

        void putInPlace() throws IOException {
            try {
                verify(chain);
                SecureDirectoryStream<Path> here = chain.get(chain.size() - 1).stream();
                here.move(temp, here, name);
            } catch (IOException | RuntimeException e) {
                discard();
                throw e;
            }
        }

        void discard() throws IOException {
            try {
                chain.get(chain.size() - 1).stream().deleteFile(temp);
            } catch (NoSuchFileException alreadyGone) {
                // renamed or removed already
            }
        }

        @Override
        public void close() throws IOException {
            IOException first = null;
            for (Opened opened : chain) {
                try {
                    opened.stream().close();
                } catch (IOException e) {
                    if (first == null) first = e;
                }
            }
            if (first != null) throw first;
        }

        private static void closeAll(List<Opened> chain, Exception pending) {
            for (Opened opened : chain) {
                try {
                    opened.stream().close();
                } catch (IOException e) {
                    pending.addSuppressed(e);
                }
            }
        }
    }

    /** Staged by path, the way checked for links before the temporary file is made and before the rename. */
    private static final class PlainStaged extends Staged {
        final Path target;
        final Path temp;

        private PlainStaged(String path, Path target, Path temp) {
            super(path);
            this.target = target;
            this.temp = temp;
        }

        static PlainStaged create(ConfinedDirectory directory, List<String> parts, String path, byte[] bytes)
                throws IOException {
            Path target = directory.checkedPath(parts);
            Files.createDirectories(target.getParent());
            directory.checkedPath(parts);
            return new PlainStaged(path, target, AtomicFiles.stage(target, bytes));
        }

        void putInPlace(ConfinedDirectory directory) throws IOException {
            Path target;
            try {
                target = directory.checkedPath(parts(path));
            } catch (IOException e) {
                Files.deleteIfExists(temp);
                throw e;
            }
            AtomicFiles.putInPlace(temp, target);
        }

        @Override
        public void close() {}
    }

    /** The file of the path, once no directory on the way to it is a symbolic link. */
    private Path checkedPath(List<String> parts) throws IOException {
        Path at = root;
        for (int i = 0; i < parts.size(); i++) {
            at = at.resolve(parts.get(i));
            boolean last = i == parts.size() - 1;
            if (Files.isSymbolicLink(at)
                    || !last
                            && Files.exists(at, LinkOption.NOFOLLOW_LINKS)
                            && !Files.isDirectory(at, LinkOption.NOFOLLOW_LINKS)) {
                throw changed(at);
            }
        }
        return at;
    }
}
