package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.util.Verifier;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.OptionalLong;
import java.util.concurrent.ExecutionException;
import java.util.function.Supplier;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import velmora.common.FutureFailures;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;

/**
 * The agent's descriptor and archive asked for before the installation knows the key to check
 * them with: used when they pass the check the installation would have made, and never
 * written from when they do not.
 */
class AgentPrefetchTest extends LocalWorldTest {
    private static final byte[] OLD = "the agent archive before the publish".getBytes();
    private static final byte[] NEWEST = "the newest agent archive".getBytes();
    private UpdateService service;

    @TempDir
    Path dir;

    @BeforeEach
    void mountFreshService() throws IOException {
        service = mountedUpdateService();
        service.setAgent(NEWEST).clearRequests();
    }

    private UpdateMeta meta(String base) {
        return updateMeta(base, (bytes, name) -> Files.write(dir.resolve(name), bytes));
    }

    private Optional<Verifier> key() {
        return Verifier.create(service.publicKeyBase64());
    }

    private static void waitFor(String what, Supplier<Boolean> condition) throws InterruptedException {
        for (int i = 0; i < 1000 && !condition.get(); i++) {
            Thread.sleep(10);
        }
        assertTrue(condition.get(), what);
    }

    @Test
    void whatWasFetchedEarlyIsUsedWithoutAskingAgain() throws Exception {
        UpdateMeta meta = meta(service.base());
        meta.prefetchAgent(true);
        List<String> early = List.of("agent/brenvo.jar", "latest_brenvo.json", "latest_brenvo.json.sig");
        waitFor("the early requests", () -> service.requests().size() == early.size());

        UpdateMeta.AgentDownload agent =
                meta.downloadAgent(key(), OptionalLong.empty()).get();

        assertArrayEquals(NEWEST, Files.readAllBytes(agent.path()));
        assertEquals(early, service.requests().stream().sorted().toList(), "nothing asked again");
    }

    @Test
    void aSignatureNotAskedForEarlyIsAskedForOnceTheKeyIsKnown() throws Exception {
        UpdateMeta meta = meta(service.base());
        meta.prefetchAgent(false);

        UpdateMeta.AgentDownload agent =
                meta.downloadAgent(key(), OptionalLong.empty()).get();

        assertArrayEquals(NEWEST, Files.readAllBytes(agent.path()));
        assertEquals(
                List.of("agent/brenvo.jar", "latest_brenvo.json", "latest_brenvo.json.sig"),
                service.requests().stream().sorted().toList());
    }

    @Test
    void anEarlyDescriptorThatTheInstallationsKeyRefusesFailsItAndWritesNothing() throws Exception {
        UpdateMeta meta = meta(service.base());
        meta.prefetchAgent(true);
        Optional<Verifier> otherKey = Verifier.create(new UpdateService(new UpdateKey()).publicKeyBase64());

        ExecutionException failure = assertThrows(
                ExecutionException.class,
                () -> meta.downloadAgent(otherKey, OptionalLong.empty()).get());

        Throwable cause = FutureFailures.unwrap(failure);
        assertInstanceOf(SecurityException.class, cause);
        assertEquals("Invalidly-signed latest_brenvo.json", cause.getMessage());
        try (var written = Files.list(dir)) {
            assertEquals(List.of(), written.toList());
        }
    }

    /**
     * A cache still holds the descriptor from before a publish: the early pair fails its check, the
     * fresh pair names the new archive, and what was fetched early for the stale descriptor is not
     * taken for it: the archive is asked for again.
     */
    @Test
    void whatWasFetchedForAStaleDescriptorIsNotUsed() throws Exception {
        service.setAgent(OLD);
        Map<String, byte[]> stale = service.capture("latest_brenvo.json");
        service.setAgent(NEWEST);
        StaleCache cache = new StaleCache(service.base()).hold(stale);
        UpdateMeta meta = meta(cache.mountInto(world, "/stale-agent/"));
        Supplier<Long> archiveRequests = () -> cache.requests().stream()
                .filter(r -> r.path().equals(UpdateService.AGENT_PATH))
                .count();

        meta.prefetchAgent(true);
        waitFor("the archive fetched early", () -> archiveRequests.get() == 1);
        UpdateMeta.AgentDownload agent =
                meta.downloadAgent(key(), OptionalLong.empty()).get();

        assertArrayEquals(NEWEST, Files.readAllBytes(agent.path()));
        assertEquals(service.agentSequence(), agent.sequence());
        assertEquals(2, archiveRequests.get(), "asked again for the descriptor that passed");
    }
}
