package brenvo.installer.vanilla;

import brenvo.model.AgentConfig;
import brenvo.util.JsonUtil;
import brenvo.util.LosslessJson;
import brenvo.util.ProfileIcon;
import java.io.IOException;
import java.nio.file.Path;
import java.time.Instant;
import java.util.function.Supplier;
import mjson.Json;

/** Adds the pack's profile to the launcher's profiles document, or points an existing one at the new version. */
final class LauncherProfiles {
    static final String NEVER_USED = "1970-01-01T00:00:00Z";

    private LauncherProfiles() {}

    /**
     * The install's profile step: adds or updates the profile in {@code profilesFile}, read and
     * changed again when the launcher writes the file meanwhile.
     */
    static boolean addTo(Path profilesFile, AgentConfig config, String versionId) throws IOException {
        return LosslessJson.update(profilesFile, document -> {
            addOrUpdate(document.root(), config, versionId, Instant::now);
            return document.toBytes();
        });
    }

    /** Changes {@code document} in place and answers it. */
    static Json addOrUpdate(Json document, AgentConfig config, String versionId, Supplier<Instant> clock) {
        if (document == null || !document.isObject()) {
            throw new IllegalArgumentException("The profiles document is not a JSON object");
        }
        Json profiles = JsonUtil.childOrAdd(document, "profiles", Json.object(), "profiles is not an object");
        Json profile = profiles.at(config.installName());
        if (profile == null) {
            profile = Json.object()
                    .set("name", config.installDisplayName().orElse(config.installName()))
                    .set("type", "custom")
                    .set("created", clock.get().toString())
                    .set("lastUsed", NEVER_USED)
                    .set("icon", ProfileIcon.dataUrl());
            profiles.set(config.installName(), profile);
        } else if (!profile.isObject()) {
            throw new IllegalArgumentException("The profile " + config.installName() + " is not an object: " + profile);
        }
        profile.set("lastVersionId", versionId);
        return document;
    }
}
