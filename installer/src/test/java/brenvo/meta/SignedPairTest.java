package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.model.BrenvoDownloadInfo;
import brenvo.model.SubchannelInfo;
import brenvo.util.Verifier;
import java.io.IOException;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.function.Function;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;
import velmora.testkit.update.UpdateService.Signing;

/**
 * A document and its signature: fetched together, and fetched again past a cache that pairs a
 * document from before a publish with a signature from after it (or the other way round).
 */
class SignedPairTest extends LocalWorldTest {
    private static final byte[] NEWER_AGENT = "a newer agent archive".getBytes();
    private static int mounts;
    private UpdateService service;
    private String prefix;

    @BeforeEach
    void mountFreshService() throws IOException {
        service = mountedUpdateService();
        prefix = "/cache-" + ++mounts + "/brenvo/";
    }

    private UpdateMeta metaAt(String base) {
        return updateMeta(base, (bytes, name) -> {
            throw new IOException("nothing is saved here");
        });
    }

    private Optional<Verifier> verifier() {
        return Verifier.create(service.publicKeyBase64());
    }

    /** The service's documents as they are now, before the next publish. */
    private Map<String, byte[]> beforePublish(String document) {
        return service.capture(document, document + ".sig");
    }

    /** Publishes a new version of the document and its signature. */
    private void publish(String document) {
        if (document.equals("latest_brenvo.json")) {
            service.setAgent(NEWER_AGENT);
        } else {
            service.publishSubchannel("stable", "version=2\n");
        }
    }

    /** What the document says, read through the update service at {@code base}. */
    private CompletableFuture<String> fetchThrough(String base, String document) {
        UpdateMeta meta = metaAt(base);
        return document.equals("latest_brenvo.json")
                ? meta.getBrenvoDownloadInfo(verifier()).thenApply(BrenvoDownloadInfo::sha256)
                : meta.getSubchannelInfo("stable", verifier()).thenApply(SubchannelInfo::unsupConfig);
    }

    /** What the document says once {@link #publish} has run. */
    private static String published(String document) {
        return document.equals("latest_brenvo.json") ? UpdateService.sha256(NEWER_AGENT) : "version=2\n";
    }

    /**
     * The cache holds one of the pair from before the publish: the pair does not match, both are
     * fetched again past the cache, and the published document is the answer.
     */
    @ParameterizedTest(name = "{0}, cache holds the old {1}")
    @CsvSource({
        "subchannel/stable/info.json, document",
        "subchannel/stable/info.json, signature",
        "latest_brenvo.json,          document",
        "latest_brenvo.json,          signature",
    })
    void aStalePairIsFetchedAgainPastTheCache(String document, String stale) throws Exception {
        Map<String, byte[]> old = beforePublish(document);
        publish(document);
        String held = stale.equals("document") ? document : document + ".sig";
        StaleCache cache = new StaleCache(service.base()).hold(Map.of(held, old.get(held)));

        assertEquals(
                published(document),
                fetchThrough(cache.mountInto(world, prefix), document).get());

        List<Request> requests = cache.requests();
        assertEquals(4, requests.size(), String.valueOf(requests));
        List<Request> fresh = requests.stream().filter(r -> r.query() != null).toList();
        assertEquals(2, fresh.size(), "one fresh pair");
        assertEquals(fresh.get(0).query(), fresh.get(1).query(), "the pair shares one query");
        assertTrue(fresh.get(0).query().matches("fresh=[0-9a-z]+"), fresh.get(0).query());
        for (Request request : fresh) {
            assertEquals("no-cache", request.header("Cache-Control"), request.path());
            assertEquals("no-cache", request.header("Pragma"), request.path());
        }
        requests.stream()
                .filter(r -> r.query() == null)
                .forEach(r -> assertNull(r.header("Cache-Control"), "an ordinary request may be cached"));
    }

    /** The service itself serves a pair that does not match: refused after one fresh try, as before. */
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "subchannel/stable/info.json, Invalidly-signed subchannel info",
        "latest_brenvo.json,          Invalidly-signed latest_brenvo.json",
    })
    void aPairThatDoesNotMatchPastTheCacheEitherIsRefused(String document, String message) {
        Map<String, byte[]> old = beforePublish(document);
        publish(document);
        service.setSigning(document, Signing.TAMPERED);
        StaleCache cache = new StaleCache(service.base()).hold(Map.of(document, old.get(document)));

        Throwable failure = Futures.failureOf(fetchThrough(cache.mountInto(world, prefix), document));
        assertInstanceOf(SecurityException.class, failure);
        assertEquals(message, failure.getMessage());
        assertEquals(4, cache.requests().size(), "one fresh pair, no more: " + cache.requests());
    }

    @Test
    void aSignatureByAnotherKeyIsRefusedAfterOneFreshPair() {
        Optional<Verifier> stranger = Verifier.create(new UpdateKey().publicKeyBase64());
        Throwable failure = Futures.failureOf(metaAt(service.base()).getSubchannelInfo("stable", stranger));
        assertEquals("Invalidly-signed subchannel info", failure.getMessage());
        assertEquals(
                List.of(
                        "subchannel/stable/info.json",
                        "subchannel/stable/info.json",
                        "subchannel/stable/info.json.sig",
                        "subchannel/stable/info.json.sig"),
                service.requests().stream().sorted().toList());
    }

    /** The fresh pair cannot be fetched: that failure is the answer, the mismatch noted beside it. */
    @Test
    void aFreshPairThatCannotBeFetchedFailsWithItsOwnReason() {
        Map<String, byte[]> old = beforePublish("latest_brenvo.json");
        publish("latest_brenvo.json");
        StaleCache cache = new StaleCache(service.base())
                .hold(Map.of(
                        "latest_brenvo.json", old.get("latest_brenvo.json"),
                        "latest_brenvo.json.sig",
                                service.capture("latest_brenvo.json.sig").get("latest_brenvo.json.sig")));
        service.setSigning("latest_brenvo.json", Signing.MISSING);

        Throwable failure = Futures.failureOf(fetchThrough(cache.mountInto(world, prefix), "latest_brenvo.json"));
        assertTrue(failure.getMessage().startsWith("HTTP status 404 for URL "), failure.getMessage());
        assertTrue(failure.getMessage().contains("latest_brenvo.json.sig?fresh="), failure.getMessage());
        assertEquals(
                List.of("Invalidly-signed latest_brenvo.json"),
                Arrays.stream(failure.getSuppressed())
                        .map(Throwable::getMessage)
                        .toList());
    }

    /**
     * The service answers the document only once the signature has been asked for too: a client
     * that waits for the document before asking for the signature fails here.
     */
    @Test
    void documentAndSignatureAreInFlightTogether() throws Exception {
        CountDownLatch signatureAsked = new CountDownLatch(1);
        StaleCache origin = new StaleCache(service.base());
        Function<Request, Response> gate = request -> {
            try {
                if (request.path().endsWith(".sig")) {
                    signatureAsked.countDown();
                } else if (!signatureAsked.await(10, TimeUnit.SECONDS)) {
                    return Response.text(503, "the signature was not asked for beside its document", "text/plain");
                }
                return origin.handle(request);
            } catch (IOException | InterruptedException e) {
                return Response.error(500);
            }
        };
        world.mount(prefix, gate::apply);

        SubchannelInfo info = metaAt(world.base() + prefix)
                .getSubchannelInfo("stable", verifier())
                .get();
        assertEquals("version=1\n", info.unsupConfig());
    }
}
