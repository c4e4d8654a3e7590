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
 * Writes carried resources and downloaded bytes into a scratch directory of its own,
 * created on first use and kept; files in it are never replaced. The entry points make
 * one per process; each test makes its own, so no test sees another's files.
 */
public final class DownloadUtil {
    private static final Logger LOGGER = LoggerFactory.getLogger(DownloadUtil.class);
    private static final String PREFIX = "brenvo-";

    private final Path parent;
    private Path tmpDir;

    /** A scratch directory in the system's temporary location. */
    public DownloadUtil() {
        this(Path.of(System.getProperty("java.io.tmpdir")));
    }

    /** A scratch directory inside {@code parent}. */
    public DownloadUtil(Path parent) {
        this.parent = parent;
    }

    /** The scratch directory, created on the first call; concurrent first calls make one. */
    public synchronized Path getTmpDir() throws IOException {
        if (tmpDir == null) {
            LOGGER.debug("Creating tmp directory");
            tmpDir = Files.createTempDirectory(parent, PREFIX);
            LOGGER.debug("Made tmp directory {}", tmpDir);
        }
        return tmpDir;
    }

    /** Copies the class resource {@code pathWithinJar} (absolute, with a leading "/") to the scratch file {@code name}. */
    public Path copyFileFromResources(String pathWithinJar, String name) throws IOException {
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
    public Path writeBytes(byte[] bytes, String name) throws IOException {
        Path target = getTmpDir().resolve(name);
        LOGGER.debug("Copying file from bytes to {}", target);
        Files.write(target, bytes, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
        LOGGER.debug("Copied bytes to {}", target);
        return target;
    }
}
