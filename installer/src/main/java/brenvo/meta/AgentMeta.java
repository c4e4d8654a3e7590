package brenvo.meta;

import brenvo.util.DownloadUtil;
import java.io.IOException;
import java.nio.file.Path;
import java.util.concurrent.CompletableFuture;

/** The pack updater files that the installer archive carries; nothing is downloaded despite the names. */
public final class AgentMeta {
    static final String UNSUP_RESOURCE = "/unsup/jar";
    static final String LICENSE_RESOURCE = "/unsup/license";

    /** Copies a carried resource to a scratch file and answers where. */
    @FunctionalInterface
    public interface ResourceCopier {
        Path copy(String resource, String name) throws IOException;
    }

    private final ResourceCopier copier;

    public AgentMeta(DownloadUtil scratch) {
        this(scratch::copyFileFromResources);
    }

    public AgentMeta(ResourceCopier copier) {
        this.copier = copier;
    }

    /** A scratch copy of the pack updater archive, {@code unsup.jar}. */
    public CompletableFuture<Path> downloadUnsup() {
        return copy(UNSUP_RESOURCE, "unsup.jar");
    }

    /** A scratch copy of the pack updater's licence text, {@code unsup_license.txt}. */
    public CompletableFuture<Path> downloadUnsupLicense() {
        return copy(LICENSE_RESOURCE, "unsup_license.txt");
    }

    private CompletableFuture<Path> copy(String resource, String name) {
        try {
            return CompletableFuture.completedFuture(copier.copy(resource, name));
        } catch (IOException e) {
            return CompletableFuture.failedFuture(e);
        }
    }
}
