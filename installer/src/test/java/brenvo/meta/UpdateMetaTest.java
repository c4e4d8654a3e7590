package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.model.BrenvoDownloadInfo;
import brenvo.model.SubchannelInfo;
import brenvo.util.SelfJarUtil;
import brenvo.util.Verifier;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.OptionalLong;
import java.util.concurrent.CompletableFuture;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;
import velmora.testkit.update.UpdateService.Signing;

class UpdateMetaTest extends LocalWorldTest {
    private static final byte[] NEWEST = "the newest agent archive".getBytes();
    private UpdateService service;

    @TempDir
    Path dir;

    @BeforeEach
    void mountFreshService() throws IOException {
        service = mountedUpdateService();
        service.setAgent(NEWEST).clearRequests();
    }

    private Optional<Verifier> verifier() {
        return Verifier.create(service.publicKeyBase64());
    }

    private UpdateMeta meta(Optional<String> override, boolean dontDownload, UpdateMeta.SelfArchive self) {
        return new UpdateMeta(
                MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS),
                service.base(),
                executor,
                new UpdateMeta.Options(override, dontDownload, self, this::writeToDir));
    }

    private UpdateMeta meta() {
        return updateMeta(service.base(), this::writeToDir);
    }

    /** The paths asked for, sorted: a document and its signature are asked for together, in either order. */
    private List<String> requestsSorted() {
        return service.requests().stream().sorted().toList();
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
        assertEquals(
                "beta",
                meta(Optional.of("  beta\t\n"), false, null)
                        .getLatestSubchannel()
                        .get());
        assertEquals(List.of(), service.requests());
    }

    @Test
    void aSignedSubchannelDescriptionIsReadWhole() throws Exception {
        SubchannelInfo info = meta().getSubchannelInfo("stable", verifier()).get();
        assertEquals(
                new SubchannelInfo(
                        "1.21.8",
                        "0.17.2",
                        service.base(),
                        "version=1\n",
                        Optional.of(service.publicKeyBase64()),
                        Optional.of("stable"),
                        OptionalLong.of(1)),
                info);
        assertEquals(List.of("subchannel/stable/info.json", "subchannel/stable/info.json.sig"), requestsSorted());
    }

    /** Document, how its signature is served, and the failure expected (empty: accepted). */
    @ParameterizedTest(name = "{0} {1}")
    @CsvSource(
            delimiter = '|',
            value = {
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
            // The service published a placeholder agent first (sequence 1), then NEWEST.
            assertEquals(
                    new BrenvoDownloadInfo(UpdateService.sha256(NEWEST), UpdateService.AGENT_PATH, OptionalLong.of(2)),
                    result.join());
            return;
        }
        String message = Futures.failureOf(result).getMessage();
        assertTrue(message.startsWith(failure), message);
        if (signing == Signing.MISSING) assertTrue(message.endsWith(document + ".sig"), message);
    }

    @Test
    void aSignatureByAnotherKeyIsRefused() {
        Optional<Verifier> stranger = Verifier.create(new UpdateKey().publicKeyBase64());
        assertEquals(
                "Invalidly-signed subchannel info",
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
        assertEquals(
                self,
                meta(Optional.empty(), false, () -> self)
                        .downloadAgent(verifier())
                        .get());
        assertEquals(List.of("latest_brenvo.json", "latest_brenvo.json.sig"), requestsSorted());
    }

    @Test
    void anOlderRunningArchiveLeadsToACheckedDownload() throws Exception {
        Path self = Files.write(dir.resolve("installer.jar"), "an older build".getBytes());
        Path agent = meta(Optional.empty(), false, () -> self)
                .downloadAgent(verifier())
                .get();
        assertEquals(dir.resolve("updated_brenvo_agent.jar"), agent);
        assertArrayEquals(NEWEST, Files.readAllBytes(agent));
        assertEquals(
                List.of(UpdateService.AGENT_PATH, "latest_brenvo.json", "latest_brenvo.json.sig"), requestsSorted());
    }

    @Test
    void anUnlocatableRunningArchiveLeadsToADownload() throws Exception {
        assertArrayEquals(
                NEWEST, Files.readAllBytes(meta().downloadAgent(verifier()).get()));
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
        assertTrue(
                failure.getMessage().contains(UpdateService.sha256("something else".getBytes())), failure.getMessage());
        assertFalse(Files.exists(dir.resolve("updated_brenvo_agent.jar")));
    }

    @Test
    void aFailedSaveIsReported() {
        UpdateMeta meta = new UpdateMeta(
                MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS),
                service.base(),
                executor,
                new UpdateMeta.Options(
                        Optional.empty(),
                        false,
                        () -> {
                            throw new SelfJarUtil.CannotAccessJarException("Could not find code source");
                        },
                        (bytes, name) -> {
                            throw new IOException("disk full");
                        }));
        Throwable failure = Futures.failureOf(meta.downloadAgent(verifier()));
        assertEquals("Failed to save downloaded brenvo agent", failure.getMessage());
        assertEquals("disk full", failure.getCause().getMessage());
    }

    @Test
    void dontDownloadAgentUsesTheRunningArchiveWithoutAsking() throws Exception {
        Path self = Files.write(dir.resolve("installer.jar"), "any build".getBytes());
        assertEquals(
                self,
                meta(Optional.empty(), true, () -> self)
                        .downloadAgent(verifier())
                        .get());
        assertEquals(List.of(), service.requests());
        Throwable failure = Futures.failureOf(meta(Optional.empty(), true, () -> {
                    throw new SelfJarUtil.CannotAccessJarException("Could not find code source");
                })
                .downloadAgent(verifier()));
        assertInstanceOf(SelfJarUtil.CannotAccessJarException.class, failure);
    }
    /**
     * Names that would leave the subchannel's folder or change what the address names, and a name
     * that would forge a log line: refused before any address is formed from them.
     */
    @ParameterizedTest(name = "[{index}]")
    @ValueSource(
            strings = {
                "../../other/subchannel/v1",
                "..",
                "a/b",
                "a\\b",
                "%2e%2e",
                "v1?x=",
                "v1#x",
                "v2\n[main] INFO BRENVO Agent - Successfully run unsup, handing over control to game",
                "v 1",
                "\u0000"
            })
    void aNameThatIsNotPlainIsRefusedBeforeAnyAddress(String name) {
        service.setLatestSubchannel(name + "\n");
        Throwable latest = Futures.failureOf(meta().getLatestSubchannel());
        assertTrue(
                latest.getMessage().startsWith("The update service names a subchannel that is not a plain name: \""),
                latest.getMessage());
        assertFalse(latest.getMessage().contains("\n"), "a control character reached the message: " + latest);
        Throwable info = Futures.failureOf(meta().getSubchannelInfo(name, verifier()));
        assertTrue(info.getMessage().startsWith("Not a plain subchannel name: \""), info.getMessage());
        assertEquals(List.of("latest_subchannel"), service.requests());
    }

    /** A validly signed description copied under another subchannel's name is refused under that name. */
    @Test
    void aDescriptionSignedForAnotherSubchannelIsRefused() throws Exception {
        service.publishSubchannel("v1", "version=1\n");
        service.replay(Map.of(
                "subchannel/v9-security-fix/info.json",
                service.capture("subchannel/v1/info.json").get("subchannel/v1/info.json"),
                "subchannel/v9-security-fix/info.json.sig",
                service.capture("subchannel/v1/info.json.sig").get("subchannel/v1/info.json.sig")));
        assertEquals(
                Optional.of("v1"),
                meta().getSubchannelInfo("v1", verifier()).get().name());
        Throwable failure = Futures.failureOf(meta().getSubchannelInfo("v9-security-fix", verifier()));
        assertInstanceOf(SecurityException.class, failure);
        assertEquals(
                "The description fetched for subchannel \"v9-security-fix\" is signed for subchannel \"v1\"",
                failure.getMessage());
    }

    /**
     * An older agent descriptor served again after a newer one was published: refused by an
     * installation that holds the newer one, before the old archive is fetched.
     */
    @Test
    void aReplayedOlderAgentDescriptorIsRefused() throws Exception {
        Map<String, byte[]> old = service.capture("latest_brenvo.json", "latest_brenvo.json.sig");
        service.setAgent("a newer agent archive".getBytes());
        UpdateMeta.AgentDownload newest =
                meta().downloadAgent(verifier(), OptionalLong.of(2)).get();
        assertEquals(OptionalLong.of(3), newest.sequence());
        assertArrayEquals("a newer agent archive".getBytes(), Files.readAllBytes(newest.path()));
        Files.delete(newest.path());

        service.replay(old).clearRequests();
        Throwable failure = Futures.failureOf(meta().downloadAgent(verifier(), newest.sequence()));
        assertEquals("Refusing to go back from agent sequence 3 to agent sequence 2", failure.getMessage());
        assertEquals(List.of("latest_brenvo.json", "latest_brenvo.json.sig"), requestsSorted());
        assertFalse(Files.exists(dir.resolve("updated_brenvo_agent.jar")));
    }

    /**
     * Descriptors written before they carried a sequence: accepted as before by an installation
     * that holds none, refused by one that holds a sequence.
     */
    @Test
    void aDescriptorWithoutSequenceIsAcceptedUntilTheInstallationHoldsOne() throws Exception {
        service.setDescriptor(
                "{\"sha256\":\"" + UpdateService.sha256(NEWEST) + "\",\"path\":\"" + UpdateService.AGENT_PATH + "\"}");
        UpdateMeta.AgentDownload download =
                meta().downloadAgent(verifier(), OptionalLong.empty()).get();
        assertArrayEquals(NEWEST, Files.readAllBytes(download.path()));
        assertEquals(OptionalLong.empty(), download.sequence());
        Throwable failure = Futures.failureOf(meta().downloadAgent(verifier(), OptionalLong.of(1)));
        assertEquals(
                "Refusing to go back from agent sequence 1 to an agent descriptor that carries no sequence",
                failure.getMessage());
    }

    @ParameterizedTest(name = "{0}")
    @ValueSource(strings = {"-1", "1.5", "\"7\"", "true", "1e30"})
    void aSequenceThatIsNoWholeNumberIsRefused(String sequence) {
        service.setDescriptor("{\"sha256\":\"" + UpdateService.sha256(NEWEST) + "\",\"path\":\""
                + UpdateService.AGENT_PATH + "\",\"sequence\":" + sequence + "}");
        Throwable failure = Futures.failureOf(meta().getBrenvoDownloadInfo(verifier()));
        assertTrue(
                failure.getMessage().startsWith("sequence is not a whole number of at least 0"), failure.getMessage());
    }
}
