package brenvo.util;

import java.nio.file.Path;
import java.util.Optional;

/** Short (8.3) forms of Windows paths. */
public final class ShortPaths {
    private ShortPaths() {
    }

    /** The system's short form of the existing path {@code path}, when it has one. */
    public static Optional<String> of(Path path) {
        return Optional.empty();
    }
}
