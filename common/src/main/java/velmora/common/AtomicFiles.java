package velmora.common;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Set;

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

    private AtomicFiles() {
    }

    public static void writeString(Path target, String text) throws IOException {
        write(target, text.getBytes(StandardCharsets.UTF_8));
    }

    public static void write(Path target, byte[] bytes) throws IOException {
        Path temp = writeTemp(target, bytes);
        moveIntoPlace(temp, target);
    }

    /** Copies {@code source} over {@code target} the same way. */
    public static void copy(Path source, Path target) throws IOException {
        Path temp = writeTemp(target, out -> {
            try (InputStream in = Files.newInputStream(source)) {
                byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) >= 0; ) {
                    writeFully(out, ByteBuffer.wrap(buffer, 0, n));
                }
            }
        });
        moveIntoPlace(temp, target);
    }

    /**
     * Replaces a document the user already had, keeping one copy of what it held before
     * beside it ({@code <name>.velmora-backup}). Without a backup the copy is put in place
     * before the document changes; an existing backup is replaced only after the new
     * document is in place, so at every moment a whole earlier version exists.
     *
     * @param previous the document's current bytes, as read before the change
     */
    public static void replaceKeepingBackup(Path target, byte[] previous, byte[] replacement) throws IOException {
        Path backup = target.resolveSibling(target.getFileName() + BACKUP_SUFFIX);
        Path backupTemp = writeTemp(backup, previous);
        try {
            boolean hadBackup = Files.exists(backup);
            if (!hadBackup) {
                moveIntoPlace(backupTemp, backup);
            }
            write(target, replacement);
            if (hadBackup) {
                moveIntoPlace(backupTemp, backup);
            }
        } finally {
            Files.deleteIfExists(backupTemp);
        }
    }

    /**
     * Creates a secret file readable by its owner only. The temporary file stays owner-only
     * while the bytes are written, so they are never readable by others, and an existing
     * target is never replaced: it fails with {@link FileAlreadyExistsException}. Missing
     * parent directories are created.
     */
    public static void createSecret(Path target, byte[] bytes) throws IOException {
        Files.createDirectories(target.toAbsolutePath().getParent());
        Path temp = writeTemp(target, out -> writeFully(out, ByteBuffer.wrap(bytes)), false);
        try {
            // A hard link fails when the target exists, with no moment in which it could be replaced.
            Files.createLink(target, temp);
        } catch (UnsupportedOperationException e) {
            if (Files.exists(target)) {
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
        Path temp = Files.createTempFile(dir, "." + target.getFileName(), ".tmp");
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
            Files.move(temp, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException | RuntimeException e) {
            deleteQuietly(temp, e);
            throw e;
        }
    }

    private static void deleteQuietly(Path temp, Exception pending) {
        try {
            Files.deleteIfExists(temp);
        } catch (IOException e) {
            pending.addSuppressed(e);
        }
    }
}
