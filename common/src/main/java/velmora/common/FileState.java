package velmora.common;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileTime;
import java.util.Objects;

/**
 * What a file was when it was read: its size, modification time, identity on disk (where the
 * system has one) and a digest of its content. Before a file is replaced with a changed copy of
 * it, its state is compared with this one, so that what another program wrote meanwhile is not
 * silently overwritten. The size, time and identity catch most writers at once; the digest
 * catches one that wrote within the clock's resolution without changing the size.
 */
public record FileState(long size, FileTime modified, Object fileKey, String sha256) {
    /** The bytes read and the state they were read in. */
    public record Read(byte[] bytes, FileState state) {}

    /** How often a read is repeated when the file changed while it was read. */
    private static final int READ_ATTEMPTS = 5;

    /**
     * Reads {@code file} whole; a read during which the file changed is repeated, so the bytes
     * are those of the state answered. {@code maxBytes} bounds what is read.
     */
    public static Read read(Path file, long maxBytes) throws IOException {
        for (int attempt = 1; ; attempt++) {
            BasicFileAttributes before = Files.readAttributes(file, BasicFileAttributes.class);
            if (before.size() > maxBytes) {
                throw new IOException(file + " is " + before.size() + " bytes, more than the " + maxBytes + " allowed");
            }
            byte[] bytes = Files.readAllBytes(file);
            BasicFileAttributes after = Files.readAttributes(file, BasicFileAttributes.class);
            if ((same(before.size(), before.lastModifiedTime(), before.fileKey(), after)
                            && after.size() == bytes.length)
                    || attempt == READ_ATTEMPTS) {
                return new Read(
                        bytes,
                        new FileState(bytes.length, after.lastModifiedTime(), after.fileKey(), Sha256.hex(bytes)));
            }
        }
    }

    /**
     * Whether {@code file} is still the file of this state. The attributes are looked at again
     * after the digest, so a replacement made while the digest was taken is seen too.
     */
    public boolean matches(Path file) throws IOException {
        try {
            return sameAs(Files.readAttributes(file, BasicFileAttributes.class))
                    && Sha256.hex(file).equals(sha256)
                    && sameAs(Files.readAttributes(file, BasicFileAttributes.class));
        } catch (NoSuchFileException e) {
            return false;
        }
    }

    private boolean sameAs(BasicFileAttributes now) {
        return same(size, modified, fileKey, now);
    }

    private static boolean same(long size, FileTime modified, Object fileKey, BasicFileAttributes now) {
        return now.size() == size && now.lastModifiedTime().equals(modified) && Objects.equals(now.fileKey(), fileKey);
    }
}
