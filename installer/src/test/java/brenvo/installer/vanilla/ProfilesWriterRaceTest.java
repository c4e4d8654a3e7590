package brenvo.installer.vanilla;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import brenvo.util.LosslessJson;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.time.Instant;
import java.util.Optional;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The launcher writing its profiles file while the pack's profile is added (the player let the
 * install go on with the launcher open): none of the launcher's writes may be lost.
 */
@Timeout(120)
class ProfilesWriterRaceTest {
    private static final AgentConfig CONFIG = new AgentConfig(
            "velmora",
            Optional.of("Velmora"),
            "stable",
            new SubchannelInfo("1.21.8", "0.17.2", "http://127.0.0.1:9/brenvo/", "version=1\n", Optional.empty()),
            Optional.empty());

    @TempDir
    Path dir;

    private Path profiles() throws IOException {
        return Files.writeString(dir.resolve("launcher_profiles.json"), "{\"profiles\":{},\"version\":3}");
    }

    /** The launcher's own write: its reader, its change, its replacement of the file. */
    private static void launcherWrites(Path file, int n) throws IOException {
        Json document = Json.read(Files.readString(file));
        if (!document.has("launcherWrites")) {
            document.set("launcherWrites", Json.object());
        }
        document.at("launcherWrites").set("w" + n, n);
        Path temp = Files.writeString(file.resolveSibling("launcher_profiles.json.launcher"), document.toString());
        Files.move(temp, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    }

    private static void addProfile(Path file, AgentConfig config) throws IOException {
        LauncherProfiles.addTo(file, config, "velmora-0.17.2-1.21.8");
    }

    /**
     * The launcher writes between our read and our replacement, on as many attempts as given:
     * each of its writes is kept, ours lands on the next attempt, and after five the file is
     * left as the launcher wrote it, with a message.
     */
    @ParameterizedTest(name = "the launcher writes during {0} attempts")
    @CsvSource({"0, written", "1, written", "4, written", "5, refused"})
    void aWriteBetweenOurReadAndOurReplacementIsKept(int writes, String outcome) throws Exception {
        Path file = profiles();
        AtomicInteger attempts = new AtomicInteger();
        ExecutorService launcher = Executors.newSingleThreadExecutor();
        try {
            LosslessJson.Change change = document -> {
                int attempt = attempts.getAndIncrement();
                if (attempt < writes) {
                    try {
                        launcher.submit(() -> {
                                    launcherWrites(file, attempt);
                                    return null;
                                })
                                .get();
                    } catch (Exception e) {
                        throw new IOException(e);
                    }
                }
                LauncherProfiles.addOrUpdate(document.root(), CONFIG, "velmora-0.17.2-1.21.8", Instant::now);
                return document.toBytes();
            };
            if (outcome.equals("written")) {
                assertTrue(LosslessJson.update(file, change));
            } else {
                IOException e = assertThrows(IOException.class, () -> LosslessJson.update(file, change));
                assertTrue(
                        e.getMessage().contains("was changed by another program each of the 5 times"), e.getMessage());
                assertTrue(e.getMessage().endsWith("Close the launcher, then install again."), e.getMessage());
            }
        } finally {
            launcher.shutdownNow();
        }
        Json result = Json.read(Files.readString(file));
        for (int n = 0; n < writes; n++) {
            assertEquals(n, result.at("launcherWrites").at("w" + n).asInteger(), "the launcher's write " + n);
        }
        assertEquals(outcome.equals("written"), result.at("profiles").has("velmora"));
        assertEquals(Math.min(writes + 1, 5), attempts.get());
    }

    /**
     * A launcher thread writes its file every few milliseconds while profiles are added again
     * and again. An addition that kept meeting a new write may be refused (with its message),
     * never silently win. No file system offers a rename that compares first, so a write
     * landing between the last check and the rename can still be lost, and on a loaded machine
     * a thread can be held in that moment. Without the check most additions here lose a write
     * (35 in 49 in one run; each takes longer than the launcher's pace), so losses must stay the
     * exception. The deterministic cases above prove the check itself.
     */
    @Test
    void aLauncherWritingThroughoutLosesOnlyWhatNoRenameCanGuard() throws Exception {
        Path file = profiles();
        AtomicBoolean stop = new AtomicBoolean();
        AtomicInteger written = new AtomicInteger();
        ExecutorService launcher = Executors.newSingleThreadExecutor();
        Future<?> writer = launcher.submit(() -> {
            while (!stop.get()) {
                launcherWrites(file, written.get());
                written.incrementAndGet();
                Thread.sleep(2);
            }
            return null;
        });
        int updates = 0;
        int refused = 0;
        try {
            long end = System.nanoTime() + 3_000_000_000L;
            for (int i = 0; System.nanoTime() < end || i < 20; i++) {
                try {
                    addProfile(file, CONFIG.withInstallName("pack-" + i, "Pack " + i));
                    updates++;
                } catch (IOException e) {
                    assertTrue(e.getMessage().contains("was changed by another program"), e.getMessage());
                    refused++;
                }
            }
        } finally {
            stop.set(true);
            writer.get();
            launcher.shutdown();
        }
        Json result = Json.read(Files.readString(file));
        int lost = 0;
        for (int n = 0; n < written.get(); n++) {
            if (!result.at("launcherWrites").has("w" + n)) {
                lost++;
            }
        }
        System.out.printf(
                "writer race: %d launcher writes, %d profiles added, %d refused, %d launcher writes lost%n",
                written.get(), updates, refused, lost);
        assertTrue(
                lost <= Math.max(1, updates / 2),
                lost + " launcher writes lost in " + updates
                        + " additions: the check before the rename is not working");
    }
}
