package velmora.common;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/**
 * The calls of {@link AtomicFiles} whose answers depend on the system and on time: the
 * replacing rename (which Windows refuses while another program holds the file), the hard
 * link (which some file systems lack), and the clock and pause of the rename's retry. Tests
 * play them to reach each answer without Windows and without real waits.
 */
interface FileOperations {
    /** Moves {@code source} over {@code target} in one rename. */
    void replace(Path source, Path target) throws IOException;

    /** Makes {@code link} a hard link to {@code existing}; fails when {@code link} exists. */
    void createLink(Path link, Path existing) throws IOException;

    /** Whether the rename follows Windows' rules (refused while another program holds the target). */
    boolean isWindows();

    long nanoTime();

    void sleep(long millis) throws InterruptedException;

    FileOperations SYSTEM = new FileOperations() {
        private final boolean windows = File.separatorChar == '\\';

        @Override
        public void replace(Path source, Path target) throws IOException {
            Files.move(source, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        }

        @Override
        public void createLink(Path link, Path existing) throws IOException {
            Files.createLink(link, existing);
        }

        @Override
        public boolean isWindows() {
            return windows;
        }

        @Override
        public long nanoTime() {
            return System.nanoTime();
        }

        @Override
        public void sleep(long millis) throws InterruptedException {
            Thread.sleep(millis);
        }
    };
}
