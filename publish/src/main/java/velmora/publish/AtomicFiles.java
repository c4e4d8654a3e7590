package velmora.publish;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Set;

/**
 * Whole-file writes that a reader never sees half done: the bytes go to a
 * temporary file in the target's directory, are flushed to the disk, and the
 * file is then renamed over the target in one step.
 */
public final class AtomicFiles {
    private static final Set<PosixFilePermission> OWNER_ONLY = PosixFilePermissions.fromString("rw-------");
    private static final Set<PosixFilePermission> PUBLISHED = PosixFilePermissions.fromString("rw-r--r--");

    private AtomicFiles() {
    }

    /** Writes or replaces a published file, readable by everyone (a web server serves it). */
    public static void replace(Path target, byte[] bytes) throws IOException {
        Path tmp = writeTemporary(target, bytes);
        try {
            setPermissions(tmp, PUBLISHED);
            Files.move(tmp, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } finally {
            Files.deleteIfExists(tmp);
        }
    }

    /**
     * Creates a secret file readable by its owner only. The temporary file is
     * created owner-only, so the bytes are never readable by others, and an
     * existing target is never replaced.
     */
    public static void createSecret(Path target, byte[] bytes) throws IOException {
        Path tmp = writeTemporary(target, bytes);
        try {
            // A hard link fails when the target exists, with no window in which it could be replaced.
            Files.createLink(target, tmp);
        } catch (UnsupportedOperationException e) {
            if (Files.exists(target)) throw new FileAlreadyExistsException(target.toString());
            Files.move(tmp, target);
        } finally {
            Files.deleteIfExists(tmp);
        }
    }

    private static Path writeTemporary(Path target, byte[] bytes) throws IOException {
        Path dir = target.toAbsolutePath().getParent();
        Files.createDirectories(dir);
        Path tmp = posix(dir)
                ? Files.createTempFile(dir, "." + target.getFileName(), ".tmp", ownerOnly())
                : Files.createTempFile(dir, "." + target.getFileName(), ".tmp");
        try (FileChannel channel = FileChannel.open(tmp, StandardOpenOption.WRITE)) {
            ByteBuffer buffer = ByteBuffer.wrap(bytes);
            while (buffer.hasRemaining()) channel.write(buffer);
            channel.force(true);
        } catch (IOException | RuntimeException e) {
            Files.deleteIfExists(tmp);
            throw e;
        }
        return tmp;
    }

    private static FileAttribute<Set<PosixFilePermission>> ownerOnly() {
        return PosixFilePermissions.asFileAttribute(OWNER_ONLY);
    }

    private static void setPermissions(Path file, Set<PosixFilePermission> permissions) throws IOException {
        if (posix(file.getParent())) Files.setPosixFilePermissions(file, permissions);
    }

    private static boolean posix(Path dir) {
        return dir.getFileSystem().supportedFileAttributeViews().contains("posix");
    }
}
