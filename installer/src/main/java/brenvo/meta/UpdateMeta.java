package brenvo.meta;

import brenvo.model.BrenvoDownloadInfo;
import brenvo.model.SubchannelInfo;
import brenvo.model.SubchannelNames;
import brenvo.model.UpdateOrder;
import brenvo.util.DownloadUtil;
import brenvo.util.HandledFailures;
import brenvo.util.JsonUtil;
import brenvo.util.SelfJarUtil;
import brenvo.util.ShaUtils;
import brenvo.util.SystemProperties;
import brenvo.util.Verifier;
import java.io.IOException;
import java.net.http.HttpClient;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.OptionalLong;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.concurrent.Executor;
import java.util.concurrent.atomic.AtomicReference;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;
import velmora.common.Sha256;
import velmora.common.UpdateDocumentLimits;

/**
 * The maker's update service at one base address: the newest subchannel, signed
 * subchannel descriptions, and the newest agent archive.
 */
public final class UpdateMeta extends AbstractMeta {
    private static final Logger LOGGER = LoggerFactory.getLogger(UpdateMeta.class);
    static final String AGENT_FILE_NAME = "updated_brenvo_agent.jar";

    /** Locates the installer archive that is running. */
    @FunctionalInterface
    public interface SelfArchive {
        Path locate() throws SelfJarUtil.CannotAccessJarException;
    }

    /** Stores downloaded bytes under a file name and answers where. */
    @FunctionalInterface
    public interface ArchiveWriter {
        Path write(byte[] bytes, String name) throws IOException;
    }

    /** What the process's system properties and utilities decide, injectable for tests. */
    public record Options(
            Optional<String> latestSubchannelOverride,
            boolean dontDownloadAgent,
            SelfArchive selfArchive,
            ArchiveWriter archiveWriter) {
        /** The switches of this process's system properties; downloads go into {@code scratch}. */
        public static Options fromSystemProperties(DownloadUtil scratch) {
            return new Options(
                    SystemProperties.LATEST_SUBCHANNEL_OVERRIDE,
                    SystemProperties.DONT_DOWNLOAD_AGENT,
                    new RunningArchive(),
                    new ScratchWriter(scratch));
        }

        /** Neither switch set: the service names the latest subchannel and the agent is downloaded. */
        public static Options defaults(DownloadUtil scratch) {
            return new Options(Optional.empty(), false, new RunningArchive(), new ScratchWriter(scratch));
        }
    }

    // Classes rather than method references: these are built on the way to the first window,
    // where each method reference would spin a class of its own.
    private static final class RunningArchive implements SelfArchive {
        @Override
        public Path locate() throws SelfJarUtil.CannotAccessJarException {
            return SelfJarUtil.getThisJarPath();
        }
    }

    private record ScratchWriter(DownloadUtil scratch) implements ArchiveWriter {
        @Override
        public Path write(byte[] bytes, String name) throws IOException {
            return scratch.writeBytes(bytes, name);
        }
    }

    /** An agent archive that is the newest build, and the sequence of the descriptor that named it. */
    public record AgentDownload(Path path, OptionalLong sequence) {}

    private static final String AGENT_DESCRIPTOR = "latest_brenvo.json";
    private static final String INVALID_AGENT_DESCRIPTOR = "Invalidly-signed latest_brenvo.json";

    private final Options options;
    private final UpdateDocumentLimits limits;
    private final SignedDocuments descriptions;
    private final SignedDocuments descriptors;
    private final AtomicReference<AgentPrefetch> prefetchedAgent = new AtomicReference<>();

    public UpdateMeta(HttpClient httpClient, String updateUriPrefix, Executor executor, Options options) {
        this(httpClient, updateUriPrefix, executor, options, UpdateDocumentLimits.DEFAULTS);
    }

    /** The same with the size of each kind of document limited as given. */
    public UpdateMeta(
            HttpClient httpClient,
            String updateUriPrefix,
            Executor executor,
            Options options,
            UpdateDocumentLimits limits) {
        super(httpClient, List.of(updateUriPrefix), executor);
        this.options = options;
        this.limits = limits;
        this.descriptions = signedDocuments(limits.description());
        this.descriptors = signedDocuments(limits.descriptor());
    }

    private SignedDocuments signedDocuments(long documentLimit) {
        return new SignedDocuments(
                (path, caches) -> fetchString(base -> base + path, documentLimit, caches),
                (path, caches) -> fetchBytes(base -> base + path, limits.signature(), caches),
                executor);
    }

    public UpdateMeta(String updateUriPrefix, ServiceSettings settings, Executor executor, Options options) {
        this(MetaHttpClient.create(settings, executor), updateUriPrefix, executor, options);
    }

    /**
     * The newest subchannel's name; the override property, when set, answers without asking the service.
     * A name that is not a plain name fails the call.
     */
    public CompletableFuture<String> getLatestSubchannel() {
        if (options.latestSubchannelOverride().isPresent()) {
            return CompletableFuture.supplyAsync(
                    () -> plainLatest(options.latestSubchannelOverride().get().strip()), executor);
        }
        return fetchString(base -> base + "latest_subchannel", limits.latestSubchannel(), CacheUse.ANY_CACHE)
                .thenApply(text -> plainLatest(text.strip()));
    }

    private static String plainLatest(String name) {
        if (!SubchannelNames.isPlain(name)) {
            throw new CompletionException(new IOException(
                    "The update service names a subchannel that is not a plain name: " + SubchannelNames.quote(name)));
        }
        return name;
    }

    /**
     * A subchannel's description. The name is checked before an address is formed from it, and a
     * description signed for another subchannel is refused.
     */
    public CompletableFuture<SubchannelInfo> getSubchannelInfo(String subchannel, Optional<Verifier> verifier) {
        if (!SubchannelNames.isPlain(subchannel)) {
            return CompletableFuture.failedFuture(
                    new IllegalArgumentException("Not a plain subchannel name: " + SubchannelNames.quote(subchannel)));
        }
        return descriptions
                .fetch("subchannel/" + subchannel + "/info.json", verifier, "Invalidly-signed subchannel info")
                .thenApplyAsync(
                        text -> {
                            SubchannelInfo info = SubchannelInfo.parseJson(JsonUtil.read(text));
                            UpdateOrder.checkName(subchannel, info);
                            return info;
                        },
                        executor);
    }

    public CompletableFuture<BrenvoDownloadInfo> getBrenvoDownloadInfo(Optional<Verifier> verifier) {
        return descriptors
                .fetch(AGENT_DESCRIPTOR, verifier, INVALID_AGENT_DESCRIPTOR)
                .thenApplyAsync(text -> BrenvoDownloadInfo.parseJson(JsonUtil.read(text)), executor);
    }

    /**
     * Sends the requests of the next {@link #downloadAgent(Optional, OptionalLong)} now, before the
     * key that checks the descriptor is known (the subchannel being installed names it): the
     * descriptor, its signature when {@code withSignature}, and, once the descriptor names an archive
     * other than the running one, that archive. The next {@code downloadAgent} checks them as it
     * would have checked its own requests, and uses the archive only when the descriptor that passed
     * the check is the one it was fetched for.
     */
    public void prefetchAgent(boolean withSignature) {
        if (options.dontDownloadAgent()) {
            return;
        }
        SignedDocuments.Early descriptor = descriptors.start(AGENT_DESCRIPTOR, withSignature);
        CompletableFuture<AgentCandidate> candidate = descriptor
                .text()
                .thenComposeAsync(text -> candidateFor(BrenvoDownloadInfo.parseJson(JsonUtil.read(text))), executor);
        prefetchedAgent.set(new AgentPrefetch(descriptor, candidate));
    }

    /** The descriptor asked for early, and the archive it leads to. */
    private record AgentPrefetch(SignedDocuments.Early descriptor, CompletableFuture<AgentCandidate> candidate) {}

    /**
     * What a descriptor leads to: the running archive when its digest is the one named, else the
     * archive's downloaded bytes, not yet checked.
     */
    private record AgentCandidate(SelfCheck self, Optional<byte[]> download) {}

    private CompletableFuture<AgentCandidate> candidateFor(BrenvoDownloadInfo info) {
        if (info.sha256().isEmpty()) {
            // Refused when it is used; nothing to fetch for it.
            return CompletableFuture.completedFuture(new AgentCandidate(SelfCheck.NOT_MADE, Optional.empty()));
        }
        SelfCheck self = selfCheck(info);
        if (self.self().isPresent()) {
            return CompletableFuture.completedFuture(new AgentCandidate(self, Optional.empty()));
        }
        return fetchBytes(base -> base + info.path(), limits.agentArchive())
                .thenApply(bytes -> new AgentCandidate(self, Optional.of(bytes)));
    }

    /**
     * An agent archive that is the newest build: the running archive when its digest
     * is the one the service names, else a download checked against that digest.
     * The archive runs inside the game, so a descriptor without a digest is refused
     * rather than downloaded unchecked.
     */
    public CompletableFuture<Path> downloadAgent(Optional<Verifier> verifier) {
        return downloadAgent(verifier, OptionalLong.empty()).thenApply(AgentDownload::path);
    }

    /**
     * As {@link #downloadAgent(Optional)}, for an installation that holds the agent of descriptor
     * sequence {@code installed}: an older descriptor, or one without a sequence, is refused.
     * The answer carries the sequence to record (the installed one when nothing was fetched).
     */
    public CompletableFuture<AgentDownload> downloadAgent(Optional<Verifier> verifier, OptionalLong installed) {
        if (options.dontDownloadAgent()) {
            return CompletableFuture.supplyAsync(() -> new AgentDownload(locateSelf(), installed), executor);
        }
        Optional<AgentPrefetch> prefetch = Optional.ofNullable(prefetchedAgent.getAndSet(null));
        CompletableFuture<String> descriptor = prefetch.map(
                        early -> descriptors.checked(early.descriptor(), verifier, INVALID_AGENT_DESCRIPTOR))
                .orElseGet(() -> descriptors.fetch(AGENT_DESCRIPTOR, verifier, INVALID_AGENT_DESCRIPTOR));
        return descriptor.thenComposeAsync(
                text -> {
                    BrenvoDownloadInfo info = BrenvoDownloadInfo.parseJson(JsonUtil.read(text));
                    UpdateOrder.checkAgent(installed, info);
                    OptionalLong sequence = info.sequence().isPresent() ? info.sequence() : installed;
                    if (info.sha256().isEmpty()) {
                        throw new CompletionException(
                                new IOException("The update service names no SHA-256 for the agent " + "archive "
                                        + info.path() + "; refusing to download it unchecked"));
                    }
                    // What was fetched early counts only for the very descriptor that passed the check.
                    CompletableFuture<AgentCandidate> candidate = prefetch.filter(
                                    early -> early.descriptor().text().join().equals(text))
                            .map(AgentPrefetch::candidate)
                            .orElseGet(() -> candidateFor(info));
                    return candidate.thenApplyAsync(
                            found -> {
                                found.self().log();
                                Path path = found.self().self().isPresent()
                                        ? found.self().self().get()
                                        : save(found.download().orElseThrow(), info);
                                return new AgentDownload(path, sequence);
                            },
                            executor);
                },
                executor);
    }

    /** Whether the running archive is the one a descriptor names, and why it could not be used. */
    private record SelfCheck(Optional<Path> self, Optional<Exception> problem) {
        static final SelfCheck NOT_MADE = new SelfCheck(Optional.empty(), Optional.empty());

        void log() {
            if (self.isPresent()) {
                LOGGER.info("We have the latest brenvo jar, no need to download it");
            }
            problem.ifPresent(
                    e -> HandledFailures.log(LOGGER, Level.INFO, "Couldn't use self jar, going to download brenvo", e));
        }
    }

    private SelfCheck selfCheck(BrenvoDownloadInfo info) {
        try {
            Path self = options.selfArchive().locate();
            if (ShaUtils.computeSha256(self).equals(info.sha256())) {
                return new SelfCheck(Optional.of(self), Optional.empty());
            }
            return SelfCheck.NOT_MADE;
        } catch (SelfJarUtil.CannotAccessJarException | IOException e) {
            return new SelfCheck(Optional.empty(), Optional.of(e));
        }
    }

    private Path save(byte[] bytes, BrenvoDownloadInfo info) {
        String actual = Sha256.hex(bytes);
        if (!actual.equals(info.sha256())) {
            throw new CompletionException(new IOException("SHA-256 of the downloaded agent archive is " + actual
                    + " but the update service names " + info.sha256()));
        }
        try {
            return options.archiveWriter().write(bytes, AGENT_FILE_NAME);
        } catch (IOException e) {
            throw new CompletionException(new IOException("Failed to save downloaded brenvo agent", e));
        }
    }

    private Path locateSelf() {
        try {
            return options.selfArchive().locate();
        } catch (SelfJarUtil.CannotAccessJarException e) {
            throw new CompletionException(e);
        }
    }
}
