package velmora.common;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The system-dependent answers of {@link AtomicFiles}, played through its file-operations seam. */
@Timeout(10)
class AtomicFilesSeamTest {
    @TempDir
    Path dir;

    /** Refuses the first {@code refusals} renames as Windows does for a held file; time passes only in sleep. */
    private static class HeldFile implements FileOperations {
        final boolean windows;
        final FileSystemException refusal;
        int refusals;
        long now;
        final List<Long> pauses = new ArrayList<>();

        HeldFile(boolean windows, int refusals, FileSystemException refusal) {
            this.windows = windows;
            this.refusals = refusals;
            this.refusal = refusal;
        }

        @Override
        public void replace(Path source, Path target) throws IOException {
            if (refusals > 0) {
                refusals--;
                throw refusal;
            }
            SYSTEM.replace(source, target);
        }

        @Override
        public void createLink(Path link, Path existing) throws IOException {
            SYSTEM.createLink(link, existing);
        }

        @Override
        public boolean isWindows() {
            return windows;
        }

        @Override
        public long nanoTime() {
            return now;
        }

        @Override
        public void sleep(long millis) {
            pauses.add(millis);
            now += millis * 1_000_000;
        }
    }

    private Path staged(Path target, String text) throws IOException {
        return AtomicFiles.stage(target, text.getBytes());
    }

    /**
     * Windows' answers for a held file are retried for about five seconds of the seam's clock,
     * with growing pauses; any other failure, or the same answer elsewhere, fails at once.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            held briefly, Windows           | true  | 3    | denied  | replaced | 3
            sharing violation, Windows      | true  | 3    | sharing | replaced | 3
            held for good, Windows          | true  | 1000 | denied  | held     | 13
            held, elsewhere                 | false | 1    | denied  | denied   | 0
            missing directory, Windows      | true  | 1    | missing | missing  | 0
            """)
    void theRenameIsRetriedOnlyWhileWindowsSaysAnotherProgramHoldsTheFile(
            String name, boolean windows, int refusals, String answer, String outcome, int pauses) throws Exception {
        Path target = dir.resolve("launcher_profiles.json");
        Files.writeString(target, "old");
        FileSystemException refusal = switch (answer) {
            case "denied" -> new AccessDeniedException(target.toString());
            case "sharing" -> new FileSystemException(target.toString(), null, "sharing violation");
            default -> new NoSuchFileException(target.toString());
        };
        HeldFile files = new HeldFile(windows, refusals, refusal);
        Path temp = staged(target, "new");
        if (outcome.equals("replaced")) {
            AtomicFiles.moveRetryingWhileHeld(temp, target, files);
            assertEquals("new", Files.readString(target));
        } else {
            IOException e =
                    assertThrows(IOException.class, () -> AtomicFiles.moveRetryingWhileHeld(temp, target, files));
            assertEquals("old", Files.readString(target));
            if (outcome.equals("held")) {
                assertTrue(e.getMessage().contains("another program keeps it open"), e.getMessage());
                assertEquals(refusal, e.getCause());
                long waited = files.pauses.stream().mapToLong(Long::longValue).sum();
                assertTrue(waited > 4_000 && waited <= 5_000, "waited " + waited + " ms");
            } else {
                assertEquals(refusal, e);
            }
        }
        assertEquals(pauses, files.pauses.size(), files.pauses.toString());
        if (pauses >= 3) {
            assertEquals(List.of(20L, 40L, 80L), files.pauses.subList(0, 3));
        }
    }

    /** A file system without hard links answers createLink with an I/O error, not "unsupported". */
    @Test
    void aSecretIsCreatedWhereHardLinksAreMissing() throws Exception {
        FileOperations noLinks = new HeldFile(false, 0, null) {
            @Override
            public void createLink(Path link, Path existing) throws IOException {
                throw new FileSystemException(link.toString(), existing.toString(), "Operation not permitted");
            }
        };
        Path key = dir.resolve("keys/signing.key");
        AtomicFiles.createSecret(key, "secret".getBytes(), noLinks);
        assertArrayEquals("secret".getBytes(), Files.readAllBytes(key));
        assertThrows(
                FileAlreadyExistsException.class, () -> AtomicFiles.createSecret(key, "other".getBytes(), noLinks));
        assertArrayEquals("secret".getBytes(), Files.readAllBytes(key));
        try (Stream<Path> files = Files.list(key.getParent())) {
            assertEquals(List.of(key), files.toList(), "no temporary file stays");
        }
    }

    /** A document that changed after it was read is not replaced, however it changed. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            unchanged                        | -
            rewritten in place, same size    | in place
            replaced by a rename             | renamed
            grown                            | grown
            removed                          | removed
            """)
    void aDocumentChangedSinceItWasReadIsLeftToItsWriter(String name, String change) throws Exception {
        Path target = dir.resolve("launcher_profiles.json");
        Files.writeString(target, "{\"a\":1}");
        FileState.Read read = FileState.read(target, 1024);
        Files.setLastModifiedTime(target, read.state().modified());
        switch (change) {
            case "in place" -> {
                Files.writeString(target, "{\"a\":2}");
                // Within the clock's resolution: only the digest tells.
                Files.setLastModifiedTime(target, read.state().modified());
            }
            case "renamed" ->
                Files.move(
                        Files.writeString(dir.resolve("other"), "{\"a\":1}"),
                        target,
                        java.nio.file.StandardCopyOption.REPLACE_EXISTING);
            case "grown" -> Files.writeString(target, "{\"a\":1,\"b\":2}");
            case "removed" -> Files.delete(target);
            default -> {}
        }
        String before = Files.exists(target) ? Files.readString(target) : null;
        if (change.equals("-")) {
            AtomicFiles.replaceKeepingBackup(target, read.bytes(), "{\"a\":3}".getBytes(), read.state());
            assertEquals("{\"a\":3}", Files.readString(target));
            return;
        }
        assertThrows(
                AtomicFiles.ChangedMeanwhileException.class,
                () -> AtomicFiles.replaceKeepingBackup(target, read.bytes(), "{\"a\":3}".getBytes(), read.state()));
        assertEquals(before, Files.exists(target) ? Files.readString(target) : null);
        try (Stream<Path> files = Files.list(dir)) {
            assertFalse(files.anyMatch(p -> p.getFileName().toString().endsWith(".tmp")), "no temporary file stays");
        }
    }
}
