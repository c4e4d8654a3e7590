package brenvo.util;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * Writes carried resources and downloaded bytes into this process's scratch directory.
 * The directory is created on first use and kept; files in it are never replaced.
 */
public final class DownloadUtil {
    private static final Logger LOGGER = LoggerFactory.getLogger(DownloadUtil.class);
    private static final String PREFIX = "brenvo-";

    // Created lazily without a lock: the first use comes from the single installation job.
    private static Path tmpDir;

    private DownloadUtil() {}

    /** The scratch directory, created on the first call. */
    public static Path getTmpDir() throws IOException {
        if (tmpDir == null) {
            LOGGER.debug("Creating tmp directory");
            tmpDir = Files.createTempDirectory(PREFIX);
            LOGGER.debug("Made tmp directory {}", tmpDir);
        }
        return tmpDir;
    }

    /** Copies the class resource {@code pathWithinJar} (absolute, with a leading "/") to the scratch file {@code name}. */
    public static Path copyFileFromResources(String pathWithinJar, String name) throws IOException {
        Path target;
        // The resource is looked up first: a missing one leaves no scratch directory behind.
        try (InputStream in = DownloadUtil.class.getResourceAsStream(pathWithinJar)) {
            if (in == null) {
                throw new NoSuchFileException(pathWithinJar);
            }
            target = getTmpDir().resolve(name);
            LOGGER.debug("Copying file from resources {} to {}", pathWithinJar, target);
            Files.copy(in, target);
        }
        LOGGER.debug("Copied file to {}", target);
        return target;
    }

    /** Writes {@code bytes} to the new scratch file {@code name}. */
    public static Path writeBytes(byte[] bytes, String name) throws IOException {
        Path target = getTmpDir().resolve(name);
        LOGGER.debug("Copying file from bytes to {}", target);
        Files.write(target, bytes, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
        LOGGER.debug("Copied bytes to {}", target);
        return target;
    }
}
