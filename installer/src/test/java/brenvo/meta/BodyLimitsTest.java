package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;

import brenvo.util.JsonUtil;
import brenvo.util.SelfJarUtil;
import java.io.IOException;
import java.net.http.HttpClient;
import java.util.List;
import java.util.Optional;
import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import velmora.common.UpdateDocumentLimits;
import velmora.testkit.Response;
import velmora.testkit.fabric.FabricMetaService;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;

/** Hostile bodies end in a clear failure of their own call and leave the shared client working. */
class BodyLimitsTest extends LocalWorldTest {
    /** 2 MB on the wire, 2 GiB once inflated. */
    private static final byte[] BOMB = GzipBomb.ofMebibytes(2048);

    private static Response gzipBomb() {
        Response response = Response.ok(BOMB, "application/json");
        response.headers().put("Content-Encoding", "gzip");
        return response;
    }

    @Test
    @Timeout(120)
    void aDocumentInflatingToGigabytesFailsAndTheSameClientServesOn() throws Exception {
        FabricMetaService fabric = new FabricMetaService();
        fabric.mountInto(world);
        world.mount("/bomb/", request -> gzipBomb());
        HttpClient shared = MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS);

        Throwable failure = Futures.failureOf(
                new FabricMeta(shared, List.of(world.base() + "/bomb/"), executor).getProfile("1.21.8", "0.17.2"));

        assertInstanceOf(IOException.class, failure);
        assertEquals(
                "The response from " + world.base() + "/bomb/v2/versions/loader/1.21.8/0.17.2/profile/json"
                        + " is larger than the limit of " + AbstractMeta.DOCUMENT_LIMIT + " bytes",
                failure.getMessage());
        assertEquals(
                Json.read(FabricMetaService.profile("1.21.8", "0.17.2")),
                new FabricMeta(shared, fabric.mirrors(), executor)
                        .getProfile("1.21.8", "0.17.2")
                        .get());
    }

    @Test
    @Timeout(120)
    void anAgentArchiveInflatingToGigabytesFails() throws Exception {
        UpdateService update = new UpdateService(new UpdateKey());
        update.mountInto(world);
        update.setDescriptor("{\"sha256\":\"" + "0".repeat(64) + "\",\"path\":\"" + UpdateService.AGENT_PATH + "\"}");
        world.mount("/brenvo/agent/", request -> gzipBomb());
        UpdateMeta meta = new UpdateMeta(
                MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS),
                update.base(),
                executor,
                new UpdateMeta.Options(
                        Optional.empty(),
                        false,
                        () -> {
                            throw new SelfJarUtil.CannotAccessJarException("not an archive");
                        },
                        (bytes, name) -> {
                            throw new IOException("nothing may be written");
                        }));

        Throwable failure = Futures.failureOf(meta.downloadAgent(Optional.empty()));

        assertInstanceOf(IOException.class, failure);
        assertEquals(
                "The response from " + update.base() + UpdateService.AGENT_PATH + " is larger than the limit of "
                        + UpdateDocumentLimits.DEFAULTS.agentArchive() + " bytes",
                failure.getMessage());
    }

    @Test
    @Timeout(60)
    void aDeeplyNestedDocumentFailsWithAClearMessage() {
        world.mount("/deep/", request -> Response.json("[".repeat(100_000) + "]".repeat(100_000)));
        FabricMeta meta = new FabricMeta(
                MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS),
                List.of(world.base() + "/deep/"),
                executor);

        Throwable failure = Futures.failureOf(meta.getProfile("1.21.8", "0.17.2"));

        assertInstanceOf(JsonUtil.JsonParseException.class, failure);
        assertEquals(
                "The loader profile: JSON nested deeper than 512 levels at line 1, column 513 (character 512)",
                failure.getMessage());
    }
}
