package brenvo.util;

import java.io.IOException;
import java.nio.file.Path;
import velmora.common.Sha256;

/** The SHA-256 digest of a file as the update service names it: 64 lower-case hexadecimal digits. */
public final class ShaUtils {
    private ShaUtils() {}

    /** Reads the file from its start in blocks and answers its digest text. */
    public static String computeSha256(Path path) throws IOException {
        return Sha256.hex(path);
    }
}
