package velmora.common;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.condition.DisabledOnOs;
import org.junit.jupiter.api.condition.OS;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

@Timeout(10)
class AtomicFilesTest {
    @TempDir
    Path dir;

    private List<String> names() throws IOException {
        try (Stream<Path> files = Files.list(dir)) {
            return files.map(p -> p.getFileName().toString()).sorted().toList();
        }
    }

    @Test
    void aReplacedFileLeavesNoTemporaryFileBehind() throws Exception {
        Path target = dir.resolve("doc.json");
        Files.writeString(target, "old");
        AtomicFiles.writeString(target, "new");
        AtomicFiles.copy(target, dir.resolve("copy.json"));
        assertEquals("new", Files.readString(target));
        assertEquals("new", Files.readString(dir.resolve("copy.json")));
        assertEquals(List.of("copy.json", "doc.json"), names());
    }

    @Test
    void theBackupHoldsTheDocumentFromBeforeTheFirstChangeForEver() throws Exception {
        Path target = dir.resolve("launcher_profiles.json");
        Path backup = dir.resolve("launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX);
        AtomicFiles.replaceKeepingBackup(target, "first".getBytes(), "second".getBytes());
        assertEquals("first", Files.readString(backup));
        AtomicFiles.replaceKeepingBackup(target, "second".getBytes(), "third".getBytes());
        assertEquals("first", Files.readString(backup));
        assertEquals("third", Files.readString(target));
        assertEquals(List.of("launcher_profiles.json", "launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX), names());
    }

    @Test
    void aFailedReplacementKeepsTheExistingBackup() throws Exception {
        // A non-empty directory in the document's place makes the final rename fail.
        Path target = Files.createDirectories(dir.resolve("launcher_profiles.json"));
        Files.writeString(target.resolve("inside"), "x");
        Path backup = dir.resolve("launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX);
        Files.writeString(backup, "the older backup");
        assertThrows(
                IOException.class,
                () -> AtomicFiles.replaceKeepingBackup(target, "previous".getBytes(), "new".getBytes()));
        assertEquals("the older backup", Files.readString(backup));
        assertFalse(names().stream().anyMatch(name -> name.endsWith(".tmp")), names().toString());
    }

    @Test
    @DisabledOnOs(OS.WINDOWS)
    void aReplacedFileKeepsItsPermissionsAndANewOneIsReadableByAll() throws Exception {
        Path kept = dir.resolve("unsup.ini");
        Files.writeString(kept, "old");
        Files.setPosixFilePermissions(kept, PosixFilePermissions.fromString("rw-rw----"));
        AtomicFiles.writeString(kept, "new");
        assertEquals("rw-rw----", PosixFilePermissions.toString(Files.getPosixFilePermissions(kept)));

        Path created = dir.resolve("brenvo.jar");
        AtomicFiles.copy(kept, created);
        assertEquals("rw-r--r--", PosixFilePermissions.toString(Files.getPosixFilePermissions(created)));

        Path profiles = dir.resolve("launcher_profiles.json");
        Files.writeString(profiles, "{}");
        Files.setPosixFilePermissions(profiles, PosixFilePermissions.fromString("rw-------"));
        AtomicFiles.replaceKeepingBackup(profiles, "{}".getBytes(), "{\"profiles\":{}}".getBytes());
        assertEquals(
                "rw-------",
                PosixFilePermissions.toString(Files.getPosixFilePermissions(
                        dir.resolve("launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX))),
                "the backup is as private");
    }

    @Test
    @DisabledOnOs(OS.WINDOWS)
    void aSecretIsOwnerOnlyAndNeverReplacesAFile() throws Exception {
        Path key = dir.resolve("signing.pem");
        AtomicFiles.createSecret(key, "secret".getBytes());
        assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(key)));

        assertThrows(FileAlreadyExistsException.class, () -> AtomicFiles.createSecret(key, "other".getBytes()));
        assertEquals("secret", Files.readString(key));
        assertEquals(List.of("signing.pem"), names());
    }

    /** How the link in {@code dir/doc.json} leads to {@code dir/real/doc.json}. */
    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"relative", "absolute", "a chain of two", "dangling"})
    @DisabledOnOs(OS.WINDOWS)
    void aLinkIsWrittenThroughToItsTargetInTheTargetsDirectory(String kind) throws Exception {
        Path realDir = Files.createDirectories(dir.resolve("real"));
        Path real = realDir.resolve("doc.json");
        if (!kind.equals("dangling")) {
            Files.writeString(real, "old");
        }
        Path link = dir.resolve("doc.json");
        switch (kind) {
            case "absolute" -> Files.createSymbolicLink(link, real);
            case "a chain of two" -> {
                Files.createSymbolicLink(dir.resolve("middle.json"), Path.of("real/doc.json"));
                Files.createSymbolicLink(link, Path.of("middle.json"));
            }
            default -> Files.createSymbolicLink(link, Path.of("real/doc.json"));
        }
        AtomicFiles.replaceKeepingBackup(link, "old".getBytes(), "new".getBytes());
        assertTrue(Files.isSymbolicLink(link), "the link stays");
        assertEquals("new", Files.readString(real));
        assertEquals("old", Files.readString(dir.resolve("doc.json" + AtomicFiles.BACKUP_SUFFIX)));
        try (Stream<Path> files = Files.list(realDir)) {
            assertEquals(
                    List.of("doc.json"),
                    files.map(p -> p.getFileName().toString()).toList());
        }
    }

    @Test
    @DisabledOnOs(OS.WINDOWS)
    void aLinkThatLeadsToItselfFailsInsteadOfLooping() throws Exception {
        Path link = Files.createSymbolicLink(dir.resolve("doc.json"), Path.of("doc.json"));
        IOException e = assertThrows(IOException.class, () -> AtomicFiles.writeString(link, "new"));
        assertTrue(e.getMessage().contains("Too many levels of symbolic links"), e.getMessage());
        assertTrue(Files.isSymbolicLink(link));
    }

    @Test
    @DisabledOnOs(OS.WINDOWS)
    void aReadOnlyFileIsRefusedAndLeftAsItWas() throws Exception {
        Path target = dir.resolve("unsup.ini");
        Files.writeString(target, "mine");
        Files.setPosixFilePermissions(target, PosixFilePermissions.fromString("r--r-----"));
        Path link = Files.createSymbolicLink(dir.resolve("link.ini"), Path.of("unsup.ini"));
        AtomicFiles.ReadOnlyFileException e =
                assertThrows(AtomicFiles.ReadOnlyFileException.class, () -> AtomicFiles.writeString(target, "new"));
        assertTrue(e.getMessage().startsWith(target + " is read-only"), e.getMessage());
        e = assertThrows(AtomicFiles.ReadOnlyFileException.class, () -> AtomicFiles.writeString(link, "new"));
        assertTrue(e.getMessage().startsWith(link + " (a link to " + target + ") is read-only"), e.getMessage());
        assertEquals("mine", Files.readString(target));
        assertEquals(List.of("link.ini", "unsup.ini"), names());
    }

    @Test
    void leftoversOfAKilledRunAreRemovedAtTheNextWriteOfTheirFile() throws Exception {
        Path target = dir.resolve("launcher_profiles.json");
        Files.writeString(target, "old");
        List<String> ours = List.of(
                ".launcher_profiles.json.velmora-123456789.tmp",
                ".launcher_profiles.json987654321.tmp",
                ".launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX + ".velmora-42.tmp");
        List<String> notOurs = List.of(
                ".launcher_profiles.json.velmora-notes.tmp",
                ".other.json.velmora-1.tmp",
                "launcher_profiles.json.velmora-1.tmp",
                ".launcher_profiles.json.tmp");
        for (String name : ours) {
            Files.writeString(dir.resolve(name), "{\"profiles\":{");
        }
        for (String name : notOurs) {
            Files.writeString(dir.resolve(name), "the user's");
        }
        AtomicFiles.replaceKeepingBackup(target, "old".getBytes(), "new".getBytes());
        List<String> expected = new java.util.ArrayList<>(notOurs);
        expected.addAll(List.of("launcher_profiles.json", "launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX));
        assertEquals(expected.stream().sorted().toList(), names());
    }
}
