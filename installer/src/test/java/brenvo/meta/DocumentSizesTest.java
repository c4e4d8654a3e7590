package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.util.Verifier;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Function;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.common.UpdateDocumentLimits;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;

/**
 * Each kind of update service document has a size limit of its own, so a service that trickles
 * a padded document just fast enough to pass the rate floor is cut off once the document is
 * larger than what it holds can be, long before the padding ends. The limits are shortened here;
 * each document is served padded with blanks, a valid JSON or name text all the same.
 */
class DocumentSizesTest extends LocalWorldTest {
    private static final AtomicInteger SERVICES = new AtomicInteger();
    private static final UpdateDocumentLimits SHORT = new UpdateDocumentLimits(64, 1024, 512, 128, 4096);
    /** Far more than any short limit, and more than the trickle below sends in seconds. */
    private static final String PADDING = " ".repeat(200_000);

    private final UpdateKey key = new UpdateKey();

    private enum Kind {
        LATEST,
        DESCRIPTION,
        DESCRIPTOR,
        SIGNATURE
    }

    @ParameterizedTest(name = "{0} padded: {1}")
    @CsvSource(delimiter = '|', textBlock = """
        LATEST      | true  | latest_subchannel              | 64
        DESCRIPTION | true  | subchannel/v2/info.json        | 1024
        DESCRIPTOR  | true  | latest_brenvo.json             | 512
        SIGNATURE   | true  | subchannel/v2/info.json.sig    | 128
        LATEST      | false |                                | 0
        DESCRIPTION | false |                                | 0
        DESCRIPTOR  | false |                                | 0
        SIGNATURE   | false |                                | 0
        """)
    void eachDocumentIsCutOffAtItsOwnLimit(Kind kind, boolean padded, String refusedPath, long limit) throws Exception {
        String dir = "/sizes-" + SERVICES.incrementAndGet() + "/";
        String info = UpdateService.infoJson("1.21.8", "0.17.2", world.base() + dir, "", key.publicKeyBase64());
        String descriptor = "{\"sha256\":\"" + "0".repeat(64) + "\",\"path\":\"agent.jar\"}";
        Function<Kind, String> pad = k -> padded && k == kind ? PADDING : "";
        serve(dir + "latest_subchannel", "v2\n" + pad.apply(Kind.LATEST));
        serve(dir + "subchannel/v2/info.json", info + pad.apply(Kind.DESCRIPTION));
        sign(dir + "subchannel/v2/info.json", info + pad.apply(Kind.DESCRIPTION), pad.apply(Kind.SIGNATURE));
        serve(dir + "latest_brenvo.json", descriptor + pad.apply(Kind.DESCRIPTOR));
        sign(dir + "latest_brenvo.json", descriptor + pad.apply(Kind.DESCRIPTOR), "");
        // 2 KiB a piece every 20 ms, some 100 KiB/s: well above the rate floor, as a hostile service would.
        String base = world.base() + "/_trickle/2048/20" + dir;
        UpdateMeta meta = new UpdateMeta(
                MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS),
                base,
                executor,
                UpdateMeta.Options.defaults(new brenvo.util.DownloadUtil()),
                SHORT);

        CompletableFuture<?> result = switch (kind) {
            case LATEST -> meta.getLatestSubchannel();
            case DESCRIPTION, SIGNATURE -> meta.getSubchannelInfo("v2", verifier());
            case DESCRIPTOR -> meta.getBrenvoDownloadInfo(verifier());
        };

        if (!padded) {
            result.get();
            return;
        }
        Throwable failure = Futures.failureOf(result);
        assertInstanceOf(IOException.class, failure);
        assertEquals(
                "The response from " + base + refusedPath + " is larger than the limit of " + limit + " bytes",
                failure.getMessage());
    }

    @org.junit.jupiter.api.Test
    void theRealLimitsHoldAGameStartAboutAMinuteAtMost() {
        UpdateDocumentLimits limits = UpdateDocumentLimits.DEFAULTS;
        // A game start reads the name, then a description and its signature side by side.
        long bytes = limits.latestSubchannel() + Math.max(limits.description(), limits.signature());
        double secondsAtTheFloor = (double) bytes / HttpLimits.DEFAULTS.floorBytesPerSecond();
        // Each body may also use the floor's grace time before the rate is checked.
        double graceSeconds = 2 * HttpLimits.DEFAULTS.floorAfter().toSeconds();
        assertTrue(secondsAtTheFloor + graceSeconds <= 70, secondsAtTheFloor + graceSeconds + " s");
    }

    private Optional<Verifier> verifier() {
        return Verifier.create(key.publicKeyBase64());
    }

    private static void serve(String path, String text) {
        world.file(path, text.getBytes(StandardCharsets.UTF_8), "application/json");
    }

    private void sign(String path, String text, String padding) {
        byte[] signature = key.sign(text.getBytes(StandardCharsets.UTF_8));
        byte[] served = new byte[signature.length + padding.length()];
        System.arraycopy(signature, 0, served, 0, signature.length);
        world.file(path + ".sig", served, "application/octet-stream");
    }
}
