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
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;
import velmora.common.Sha256;

/**
 * The maker's update service at one base address: the newest subchannel, signed
 * subchannel descriptions, and the newest agent archive.
 */
public final class UpdateMeta extends AbstractMeta {
    private static final Logger LOGGER = LoggerFactory.getLogger(UpdateMeta.class);
    static final String AGENT_FILE_NAME = "updated_brenvo_agent.jar";
    /** Far above the agent archive's real size (a few MB); a larger body is not an archive of ours. */
    static final long AGENT_ARCHIVE_LIMIT = 64L << 20;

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
                    SelfJarUtil::getThisJarPath,
                    scratch::writeBytes);
        }

        /** Neither switch set: the service names the latest subchannel and the agent is downloaded. */
        public static Options defaults(DownloadUtil scratch) {
            return new Options(Optional.empty(), false, SelfJarUtil::getThisJarPath, scratch::writeBytes);
        }
    }

    /** An agent archive that is the newest build, and the sequence of the descriptor that named it. */
    public record AgentDownload(Path path, OptionalLong sequence) {}

    private final Options options;
    private final SignedDocuments signedDocuments;

    public UpdateMeta(HttpClient httpClient, String updateUriPrefix, Executor executor, Options options) {
        super(httpClient, List.of(updateUriPrefix), executor);
        this.options = options;
        this.signedDocuments = new SignedDocuments(
                (path, caches) -> fetchString(base -> base + path, caches),
                (path, caches) -> fetchBytes(base -> base + path, DOCUMENT_LIMIT, caches),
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
        return fetchString(base -> base + "latest_subchannel").thenApply(text -> plainLatest(text.strip()));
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
        return signedDocuments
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
        return signedDocuments
                .fetch("latest_brenvo.json", verifier, "Invalidly-signed latest_brenvo.json")
                .thenApplyAsync(text -> BrenvoDownloadInfo.parseJson(JsonUtil.read(text)), executor);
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
        return getBrenvoDownloadInfo(verifier)
                .thenComposeAsync(
                        info -> {
                            UpdateOrder.checkAgent(installed, info);
                            OptionalLong sequence = info.sequence().isPresent() ? info.sequence() : installed;
                            if (info.sha256().isEmpty()) {
                                throw new CompletionException(
                                        new IOException("The update service names no SHA-256 for the agent "
                                                + "archive " + info.path() + "; refusing to download it unchecked"));
                            }
                            Optional<Path> self = selfIfNewest(info);
                            if (self.isPresent()) {
                                return CompletableFuture.completedFuture(new AgentDownload(self.get(), sequence));
                            }
                            return fetchBytes(base -> base + info.path(), AGENT_ARCHIVE_LIMIT)
                                    .thenApplyAsync(bytes -> new AgentDownload(save(bytes, info), sequence), executor);
                        },
                        executor);
    }

    private Optional<Path> selfIfNewest(BrenvoDownloadInfo info) {
        try {
            Path self = options.selfArchive().locate();
            if (ShaUtils.computeSha256(self).equals(info.sha256())) {
                LOGGER.info("We have the latest brenvo jar, no need to download it");
                return Optional.of(self);
            }
        } catch (SelfJarUtil.CannotAccessJarException | IOException e) {
            HandledFailures.log(LOGGER, Level.INFO, "Couldn't use self jar, going to download brenvo", e);
        }
        return Optional.empty();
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
