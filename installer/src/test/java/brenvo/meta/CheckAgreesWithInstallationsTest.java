package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.util.DownloadUtil;
import brenvo.util.Verifier;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.publish.ServiceCheck;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;

/**
 * `velmora-publish check` and installations read a signed document by one rule: its bytes
 * become text in the charset the content type names, and the signature covers that text as
 * UTF-8. So the check passes exactly the documents that installations accept, however the
 * server labels and encodes them.
 */
class CheckAgreesWithInstallationsTest extends LocalWorldTest {
    private static final AtomicInteger SERVICES = new AtomicInteger();

    @ParameterizedTest(name = "served as {1} in {0}: accepted {2}")
    @CsvSource(
            delimiter = '|',
            value = {
                "UTF-8      | application/json                     | true",
                "ISO-8859-1 | application/json; charset=ISO-8859-1 | true",
                "UTF-16LE   | application/json; charset=UTF-16LE   | true",
                // Latin-1 bytes read as UTF-8 are another text: both refuse the signature.
                "ISO-8859-1 | application/json                     | false",
                "UTF-8      | text/plain; charset=ISO-8859-1       | false",
            })
    void bothAcceptOrBothRefuse(String encoding, String contentType, boolean accepted) throws Exception {
        UpdateKey key = new UpdateKey();
        String base = world.base() + "/agree-" + SERVICES.incrementAndGet() + "/";
        String path = base.substring(world.base().length()) + "subchannel/stable/info.json";
        String text = UpdateService.infoJson("1.21.8", "0.17.2", base, "", key.publicKeyBase64())
                .replaceFirst("\\{", "{\"note\":\"Ærø, Velmora\",");
        world.file(path, text.getBytes(Charset.forName(encoding)), contentType);
        world.file(path + ".sig", key.sign(text.getBytes(StandardCharsets.UTF_8)), "application/octet-stream");
        world.file(base.substring(world.base().length()) + "latest_subchannel", "stable".getBytes(), "text/plain");

        boolean installationAccepts;
        UpdateMeta meta = new UpdateMeta(
                MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS),
                base,
                executor,
                UpdateMeta.Options.defaults(new DownloadUtil()));
        try {
            meta.getSubchannelInfo("stable", Verifier.create(key.publicKeyBase64()))
                    .get(30, TimeUnit.SECONDS);
            installationAccepts = true;
        } catch (ExecutionException e) {
            assertEquals(SecurityException.class, e.getCause().getClass(), String.valueOf(e.getCause()));
            installationAccepts = false;
        }

        ByteArrayOutputStream report = new ByteArrayOutputStream();
        new ServiceCheck(base, key.publicKeyBase64(), new PrintStream(report, true, StandardCharsets.UTF_8))
                .run(List.of());
        String lines = report.toString(StandardCharsets.UTF_8);
        String sigLine = lines.lines()
                .filter(line -> line.contains("subchannel/stable/info.json.sig"))
                .findFirst()
                .orElse("");
        boolean checkAccepts = sigLine.startsWith("ok ") && sigLine.contains("valid signature");

        assertEquals(accepted, installationAccepts, "installation");
        assertEquals(accepted, checkAccepts, lines);
        assertTrue(sigLine.startsWith(accepted ? "ok " : "FAIL "), lines);
    }
}
