package brenvo.meta;

import brenvo.model.BrenvoDownloadInfo;
import brenvo.model.SubchannelInfo;
import brenvo.util.SelfJarUtil;
import brenvo.util.Verifier;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;
import velmora.testkit.update.UpdateService.Signing;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

class UpdateMetaTest extends LocalWorldTest {
    private static final byte[] NEWEST = "the newest agent archive".getBytes();
    private UpdateService service;

    @TempDir
    Path dir;

    @BeforeEach
    void mountFreshService() throws IOException {
        service = new UpdateService(new UpdateKey());
        service.mountInto(world);
        service.setAgent(NEWEST).clearRequests();
    }

    private Optional<Verifier> verifier() {
        return Verifier.create(service.publicKeyBase64());
    }

    private UpdateMeta meta(Optional<String> override, boolean dontDownload, UpdateMeta.SelfArchive self) {
        return new UpdateMeta(MetaHttpClient.create("https://velmora.example/", executor), service.base(), executor,
                new UpdateMeta.Options(override, dontDownload, self, this::writeToDir));
    }

    private UpdateMeta meta() {
        return meta(Optional.empty(), false, () -> {
            throw new SelfJarUtil.CannotAccessJarException("Path is not a JAR file: classes");
        });
    }

    private Path writeToDir(byte[] bytes, String name) throws IOException {
        return Files.write(dir.resolve(name), bytes);
    }

    @Test
    void latestSubchannelIsTheTrimmedText() throws Exception {
        for (String served : List.of("stable\n", "  stable \r\n", "stable")) {
            service.setLatestSubchannel(served);
            assertEquals("stable", meta().getLatestSubchannel().get(), served);
        }
    }

    @Test
    void theOverridePropertyAnswersTrimmedWithoutAsking() throws Exception {
        assertEquals("beta", meta(Optional.of("  beta\t\n"), false, null).getLatestSubchannel().get());
        assertEquals(List.of(), service.requests());
    }

    @Test
    void aSignedSubchannelDescriptionIsReadWhole() throws Exception {
        SubchannelInfo info = meta().getSubchannelInfo("stable", verifier()).get();
        assertEquals(new SubchannelInfo("1.21.8", "0.17.2", service.base(), "version=1\n",
                Optional.of(service.publicKeyBase64())), info);
        assertEquals(List.of("subchannel/stable/info.json", "subchannel/stable/info.json.sig"), service.requests());
    }

    /** Document, how its signature is served, and the failure expected (empty: accepted). */
    @ParameterizedTest(name = "{0} {1}")
    @CsvSource(delimiter = '|', value = {
            "subchannel/stable/info.json | TAMPERED | Invalidly-signed subchannel info",
            "latest_brenvo.json          | TAMPERED | Invalidly-signed latest_brenvo.json",
            "subchannel/stable/info.json | MISSING  | HTTP status 404 for URL ",
            "latest_brenvo.json          | MISSING  | HTTP status 404 for URL ",
            "latest_brenvo.json          | VALID    | ''",
    })
    void signaturesAreChecked(String document, Signing signing, String failure) {
        service.setSigning(document, signing);
        CompletableFuture<?> result = document.equals("latest_brenvo.json")
                ? meta().getBrenvoDownloadInfo(verifier())
                : meta().getSubchannelInfo("stable", verifier());
        if (failure.isEmpty()) {
            assertEquals(new BrenvoDownloadInfo(UpdateService.sha256(NEWEST), UpdateService.AGENT_PATH), result.join());
            return;
        }
        String message = Futures.failureOf(result).getMessage();
        assertTrue(message.startsWith(failure), message);
        if (signing == Signing.MISSING) assertTrue(message.endsWith(document + ".sig"), message);
    }

    @Test
    void aSignatureByAnotherKeyIsRefused() {
        Optional<Verifier> stranger = Verifier.create(new UpdateKey().publicKeyBase64());
        assertEquals("Invalidly-signed subchannel info",
                Futures.failureOf(meta().getSubchannelInfo("stable", stranger)).getMessage());
    }

    @Test
    void withoutAVerifierNoSignatureIsFetched() throws Exception {
        service.setSigning("latest_brenvo.json", Signing.MISSING);
        meta().getBrenvoDownloadInfo(Optional.empty()).get();
        assertEquals(List.of("latest_brenvo.json"), service.requests());
    }

    @Test
    void theRunningArchiveIsUsedWhenItIsTheNewest() throws Exception {
        Path self = Files.write(dir.resolve("installer.jar"), NEWEST);
        assertEquals(self, meta(Optional.empty(), false, () -> self).downloadAgent(verifier()).get());
        assertEquals(List.of("latest_brenvo.json", "latest_brenvo.json.sig"), service.requests());
    }

    @Test
    void anOlderRunningArchiveLeadsToACheckedDownload() throws Exception {
        Path self = Files.write(dir.resolve("installer.jar"), "an older build".getBytes());
        Path agent = meta(Optional.empty(), false, () -> self).downloadAgent(verifier()).get();
        assertEquals(dir.resolve("updated_brenvo_agent.jar"), agent);
        assertArrayEquals(NEWEST, Files.readAllBytes(agent));
        assertEquals(List.of("latest_brenvo.json", "latest_brenvo.json.sig", UpdateService.AGENT_PATH),
                service.requests());
    }

    @Test
    void anUnlocatableRunningArchiveLeadsToADownload() throws Exception {
        assertArrayEquals(NEWEST, Files.readAllBytes(meta().downloadAgent(verifier()).get()));
    }

    @Test
    void aDescriptorWithoutDigestIsRefused() {
        service.setDescriptor("{\"path\":\"" + UpdateService.AGENT_PATH + "\"}");
        Throwable failure = Futures.failureOf(meta().downloadAgent(verifier()));
        assertTrue(failure.getMessage().contains("no SHA-256"), failure.getMessage());
        assertFalse(service.requests().contains(UpdateService.AGENT_PATH));
        assertFalse(Files.exists(dir.resolve("updated_brenvo_agent.jar")));
    }

    @Test
    void anArchiveWithTheWrongDigestIsNeverWritten() {
        service.replaceAgentBytes("something else".getBytes());
        Throwable failure = Futures.failureOf(meta().downloadAgent(verifier()));
        assertTrue(failure.getMessage().contains(UpdateService.sha256(NEWEST)), failure.getMessage());
        assertTrue(failure.getMessage().contains(UpdateService.sha256("something else".getBytes())),
                failure.getMessage());
        assertFalse(Files.exists(dir.resolve("updated_brenvo_agent.jar")));
    }

    @Test
    void aFailedSaveIsReported() {
        UpdateMeta meta = new UpdateMeta(MetaHttpClient.create("https://velmora.example/", executor), service.base(),
                executor, new UpdateMeta.Options(Optional.empty(), false, () -> {
                    throw new SelfJarUtil.CannotAccessJarException("Could not find code source");
                }, (bytes, name) -> {
                    throw new IOException("disk full");
                }));
        Throwable failure = Futures.failureOf(meta.downloadAgent(verifier()));
        assertEquals("Failed to save downloaded brenvo agent", failure.getMessage());
        assertEquals("disk full", failure.getCause().getMessage());
    }

    @Test
    void dontDownloadAgentUsesTheRunningArchiveWithoutAsking() throws Exception {
        Path self = Files.write(dir.resolve("installer.jar"), "any build".getBytes());
        assertEquals(self, meta(Optional.empty(), true, () -> self).downloadAgent(verifier()).get());
        assertEquals(List.of(), service.requests());
        Throwable failure = Futures.failureOf(meta(Optional.empty(), true, () -> {
            throw new SelfJarUtil.CannotAccessJarException("Could not find code source");
        }).downloadAgent(verifier()));
        assertInstanceOf(SelfJarUtil.CannotAccessJarException.class, failure);
    }
}
