package velmora.common;

import java.io.IOException;
import java.io.InputStream;
import java.io.InterruptedIOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.DosFileAttributeView;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Set;
import java.util.concurrent.ThreadLocalRandom;

/**
 * Replaces files so that a crash or a kill at any moment leaves either the old
 * content or the new one, never a mix: the bytes go to a temporary file in the
 * same directory, are forced to disk, and the temporary file is moved over the
 * target in one rename. The directory itself is not forced: after a power loss
 * the rename may be undone, which still leaves the old file whole.
 *
 * <p>Shared by the installer (launcher documents, the agent archive) and the
 * publishing tool (the update service's files, the signing key).
 */
public final class AtomicFiles {
    /** Suffix of the copy of a launcher document kept from before our first change to it. */
    public static final String BACKUP_SUFFIX = ".velmora-backup";
    /** Marks our temporary files, so a leftover of a killed run can be told from the user's files. */
    private static final String TEMP_MARK = ".velmora-";

    private static final String TEMP_SUFFIX = ".tmp";
    /** As many links as a path may pass through before the system gives up on it. */
    private static final int MAX_LINKS = 40;

    private AtomicFiles() {}

    /**
     * The file to be replaced is no longer the one that was read: another program wrote it
     * meanwhile. It was left as that program wrote it.
     */
    public static final class ChangedMeanwhileException extends IOException {
        public ChangedMeanwhileException(Path file) {
            super(file + " was changed by another program while Velmora was changing it");
        }
    }

    /** A file the user made read-only: left as it is, with a message saying what to do. */
    public static final class ReadOnlyFileException extends AccessDeniedException {
        public ReadOnlyFileException(Path file, String message) {
            super(file.toString(), null, message);
        }

        @Override
        public String getMessage() {
            return getReason();
        }
    }

    public static void writeString(Path target, String text) throws IOException {
        write(target, text.getBytes(StandardCharsets.UTF_8));
    }

    /**
     * Replaces the content of {@code target}. When it is a symbolic link, the file it leads to
     * gets the content, replaced in that file's directory, and the link stays. A read-only file
     * is refused.
     */
    public static void write(Path target, byte[] bytes) throws IOException {
        Path real = replaceableTarget(target);
        Path temp = writeTemp(real, bytes);
        moveIntoPlace(temp, real);
    }

    /**
     * The first half of {@link #write} for a change of several files: the bytes in a temporary
     * file beside {@code target}, forced to disk, with the target's permissions (rw-r--r-- for a
     * new file). {@link #putInPlace} finishes it. The target is taken as named: no link is followed.
     */
    public static Path stage(Path target, byte[] bytes) throws IOException {
        return writeTemp(target, bytes);
    }

    /** Moves a file made by {@link #stage} over its target in one rename; on failure it is removed. */
    public static void putInPlace(Path staged, Path target) throws IOException {
        moveIntoPlace(staged, target);
    }

    /** Copies {@code source} over {@code target} the same way. */
    public static void copy(Path source, Path target) throws IOException {
        Path real = replaceableTarget(target);
        Path temp = writeTemp(real, out -> {
            try (InputStream in = Files.newInputStream(source)) {
                byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) >= 0; ) {
                    writeFully(out, ByteBuffer.wrap(buffer, 0, n));
                }
            }
        });
        moveIntoPlace(temp, real);
    }

    /**
     * Replaces a document the user already had, keeping what it held before our first change
     * beside it ({@code <name>.velmora-backup}). That backup is written once, before the document
     * first changes, and never replaced, so the user's original survives any number of installs.
     *
     * @param previous the document's current bytes, as read before the change
     */
    public static void replaceKeepingBackup(Path target, byte[] previous, byte[] replacement) throws IOException {
        replaceKeepingBackup(target, previous, replacement, null);
    }

    /**
     * Like {@link #replaceKeepingBackup(Path, byte[], byte[])}, and just before the rename the
     * document must still be in the state {@code read} it was read in; otherwise nothing is
     * replaced and {@link ChangedMeanwhileException} says so, so the caller can read it again.
     * (The system offers no rename that compares first, so a write in the moment between the
     * last look and the rename can still be lost; that moment is kept as short as it can be.)
     */
    public static void replaceKeepingBackup(Path target, byte[] previous, byte[] replacement, FileState read)
            throws IOException {
        Path real = replaceableTarget(target);
        Path backup = target.resolveSibling(target.getFileName() + BACKUP_SUFFIX);
        removeLeftovers(backup);
        if (!Files.exists(backup, LinkOption.NOFOLLOW_LINKS)) {
            // The copy is as private as the document it copies.
            Path backupTemp = writeTemp(backup, previous);
            try {
                givePermissionsOfTarget(backupTemp, real);
            } catch (IOException | RuntimeException e) {
                deleteQuietly(backupTemp, e);
                throw e;
            }
            moveIntoPlace(backupTemp, backup);
        }
        Path temp = writeTemp(real, replacement);
        try {
            if (read != null && !read.matches(real)) {
                throw new ChangedMeanwhileException(target);
            }
        } catch (IOException | RuntimeException e) {
            deleteQuietly(temp, e);
            throw e;
        }
        moveIntoPlace(temp, real);
    }

    /**
     * The file whose content replacing {@code target} changes: the end of its chain of
     * symbolic links. Leftover temporary files of that file from a killed run are removed;
     * a read-only file is refused with a message saying what to do.
     */
    static Path replaceableTarget(Path target) throws IOException {
        Path real = target;
        for (int links = 0; Files.isSymbolicLink(real); links++) {
            if (links == MAX_LINKS) {
                throw new FileSystemException(target.toString(), null, "Too many levels of symbolic links");
            }
            Path parent = real.toAbsolutePath().getParent();
            real = parent.resolve(Files.readSymbolicLink(real));
        }
        removeLeftovers(real);
        if (isReadOnly(real)) {
            String which = real.equals(target) ? target.toString() : target + " (a link to " + real + ")";
            throw new ReadOnlyFileException(
                    real,
                    which + " is read-only, so Velmora left it unchanged. Make the"
                            + " file writable (clear its read-only attribute, or give its owner write permission) and"
                            + " install again.");
        }
        return real;
    }

    private static boolean isReadOnly(Path file) throws IOException {
        if (!Files.exists(file, LinkOption.NOFOLLOW_LINKS)) {
            return false;
        }
        // Owner permission rather than Files.isWritable: an administrator may write anywhere,
        // and a file its owner made read-only is still meant to stay as it is.
        PosixFileAttributeView posix = Files.getFileAttributeView(file, PosixFileAttributeView.class);
        if (posix != null) {
            return !posix.readAttributes().permissions().contains(PosixFilePermission.OWNER_WRITE);
        }
        DosFileAttributeView dos = Files.getFileAttributeView(file, DosFileAttributeView.class);
        return dos != null && dos.readAttributes().isReadOnly();
    }

    /**
     * Removes temporary files that a killed run left beside {@code target}: only names that
     * this class makes for that one file.
     */
    static void removeLeftovers(Path target) throws IOException {
        Path dir = target.toAbsolutePath().getParent();
        if (dir == null || !Files.isDirectory(dir)) {
            return;
        }
        String name = "." + target.getFileName();
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(
                dir, entry -> isTempName(entry.getFileName().toString(), name))) {
            for (Path leftover : entries) {
                if (Files.isRegularFile(leftover, LinkOption.NOFOLLOW_LINKS)) {
                    Files.deleteIfExists(leftover);
                }
            }
        }
    }

    /**
     * The name of a new temporary file for the file {@code fileName}, as this class makes them:
     * {@code .<fileName>.velmora-<digits>.tmp}, hidden and marked as ours.
     */
    public static String tempNameFor(String fileName) {
        return "." + fileName + TEMP_MARK
                + Long.toUnsignedString(ThreadLocalRandom.current().nextLong()) + TEMP_SUFFIX;
    }

    /** Whether {@code candidate} is a name {@link #tempNameFor} makes for {@code fileName}. */
    public static boolean isTempNameFor(String candidate, String fileName) {
        String start = "." + fileName + TEMP_MARK;
        return candidate.startsWith(start) && isTempName(candidate, "." + fileName);
    }

    /** {@code <name>.velmora-<digits>.tmp}, or {@code <name><digits>.tmp} of earlier versions. */
    private static boolean isTempName(String candidate, String name) {
        if (!candidate.startsWith(name) || !candidate.endsWith(TEMP_SUFFIX)) {
            return false;
        }
        String middle = candidate.substring(name.length(), candidate.length() - TEMP_SUFFIX.length());
        if (middle.startsWith(TEMP_MARK)) {
            middle = middle.substring(TEMP_MARK.length());
        }
        return !middle.isEmpty() && middle.chars().allMatch(c -> c >= '0' && c <= '9');
    }

    /**
     * Creates a secret file readable by its owner only. The temporary file stays owner-only
     * while the bytes are written, so they are never readable by others, and an existing
     * target is never replaced: it fails with {@link FileAlreadyExistsException}. Missing
     * parent directories are created.
     */
    public static void createSecret(Path target, byte[] bytes) throws IOException {
        createSecret(target, bytes, FileOperations.SYSTEM);
    }

    static void createSecret(Path target, byte[] bytes, FileOperations files) throws IOException {
        Files.createDirectories(target.toAbsolutePath().getParent());
        Path temp = writeTemp(target, out -> writeFully(out, ByteBuffer.wrap(bytes)), false);
        try {
            // A hard link fails when the target exists, with no moment in which it could be replaced.
            files.createLink(target, temp);
        } catch (FileAlreadyExistsException e) {
            throw e;
        } catch (UnsupportedOperationException | FileSystemException noHardLinks) {
            // A file system without hard links (FAT, many network shares) answers with an I/O
            // error rather than "unsupported"; a move that refuses an existing target does instead.
            if (Files.exists(target, LinkOption.NOFOLLOW_LINKS)) {
                throw new FileAlreadyExistsException(target.toString());
            }
            Files.move(temp, target);
        } finally {
            Files.deleteIfExists(temp);
        }
    }

    /** What goes into a temporary file. */
    @FunctionalInterface
    private interface Content {
        void writeTo(FileChannel out) throws IOException;
    }

    private static Path writeTemp(Path target, byte[] bytes) throws IOException {
        return writeTemp(target, out -> writeFully(out, ByteBuffer.wrap(bytes)));
    }

    /** A new temporary file beside {@code target} holding {@code content}, forced to disk. */
    private static Path writeTemp(Path target, Content content) throws IOException {
        return writeTemp(target, content, true);
    }

    /**
     * @param likeTarget whether the file gets the target's permissions before anything is
     *                   written; otherwise it stays readable by its owner only
     */
    private static Path writeTemp(Path target, Content content, boolean likeTarget) throws IOException {
        Path temp = tempBeside(target, likeTarget);
        try (FileChannel out = FileChannel.open(temp, StandardOpenOption.WRITE)) {
            content.writeTo(out);
            out.force(true);
        } catch (IOException | RuntimeException e) {
            deleteQuietly(temp, e);
            throw e;
        }
        return temp;
    }

    private static void writeFully(FileChannel out, ByteBuffer bytes) throws IOException {
        while (bytes.hasRemaining()) {
            out.write(bytes);
        }
    }

    private static Path tempBeside(Path target, boolean likeTarget) throws IOException {
        Path dir = target.toAbsolutePath().getParent();
        // A dot name keeps a leftover from a killed run out of the launchers' listings.
        Path temp = Files.createTempFile(dir, "." + target.getFileName() + TEMP_MARK, TEMP_SUFFIX);
        if (!likeTarget) {
            return temp;
        }
        try {
            givePermissionsOfTarget(temp, target);
        } catch (IOException | RuntimeException e) {
            deleteQuietly(temp, e);
            throw e;
        }
        return temp;
    }

    /**
     * A temporary file is made readable by its owner only; the file that replaces the target
     * keeps the target's permissions instead, or the usual ones of a new file (rw-r--r--).
     */
    private static void givePermissionsOfTarget(Path temp, Path target) throws IOException {
        if (Files.getFileAttributeView(temp, PosixFileAttributeView.class) == null) {
            return;
        }
        Set<PosixFilePermission> permissions = Files.exists(target)
                ? Files.getPosixFilePermissions(target)
                : PosixFilePermissions.fromString("rw-r--r--");
        Files.setPosixFilePermissions(temp, permissions);
    }

    private static void moveIntoPlace(Path temp, Path target) throws IOException {
        try {
            moveRetryingWhileHeld(temp, target, FileOperations.SYSTEM);
        } catch (IOException | RuntimeException e) {
            deleteQuietly(temp, e);
            throw e;
        }
    }

    /** About how long a replacement waits for another program to let go of the target. */
    private static final long HELD_TARGET_WAIT_MILLIS = 5_000;

    /**
     * Windows refuses a rename over a file that another program has open without delete
     * sharing (a launcher reading its profiles, a virus scanner); such holds are mostly brief,
     * so the rename is tried again for about five seconds before the failure is reported.
     */
    static void moveRetryingWhileHeld(Path temp, Path target, FileOperations files) throws IOException {
        long deadline = files.nanoTime() + HELD_TARGET_WAIT_MILLIS * 1_000_000;
        for (long pause = 20; ; pause = Math.min(pause * 2, 500)) {
            try {
                files.replace(temp, target);
                return;
            } catch (FileSystemException e) {
                if (!files.isWindows() || !mayBeHeldByAnother(e)) {
                    throw e;
                }
                if (files.nanoTime() + pause * 1_000_000 > deadline) {
                    throw new IOException(
                            "Could not replace " + target + ": another program keeps it open;"
                                    + " close that program (the game launcher?) and try again",
                            e);
                }
            }
            try {
                files.sleep(pause);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new InterruptedIOException("Interrupted while waiting to replace " + target);
            }
        }
    }

    /** Access denied or a sharing violation, the two answers Windows gives for a held file. */
    private static boolean mayBeHeldByAnother(FileSystemException e) {
        return e instanceof AccessDeniedException || e.getClass() == FileSystemException.class;
    }

    private static void deleteQuietly(Path temp, Exception pending) {
        try {
            Files.deleteIfExists(temp);
        } catch (IOException e) {
            pending.addSuppressed(e);
        }
    }
}
