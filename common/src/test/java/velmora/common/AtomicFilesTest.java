package velmora.common;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.condition.DisabledOnOs;
import org.junit.jupiter.api.condition.OS;
import org.junit.jupiter.api.io.TempDir;

import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.stream.Stream;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;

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
    void theBackupHoldsWhatTheLastChangeReplaced() throws Exception {
        Path target = dir.resolve("launcher_profiles.json");
        Path backup = dir.resolve("launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX);
        AtomicFiles.replaceKeepingBackup(target, "first".getBytes(), "second".getBytes());
        assertEquals("first", Files.readString(backup));
        AtomicFiles.replaceKeepingBackup(target, "second".getBytes(), "third".getBytes());
        assertEquals("second", Files.readString(backup));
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
        assertThrows(IOException.class,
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
}
