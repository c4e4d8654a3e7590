package brenvo.installer.vanilla;

import brenvo.installer.InstallLayout;
import brenvo.installer.InstalledPack;
import brenvo.installer.PackRemoval;
import brenvo.model.AgentConfig;
import brenvo.util.JsonUtil;
import brenvo.util.LosslessJson;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.atomic.AtomicBoolean;
import mjson.Json;
import velmora.common.AtomicFiles;

/**
 * The pack in the official launcher: a profile whose game version starts the agent from
 * {@code velmora-reserved/<installName>}. Found from the profiles file; removed profile
 * first, so the launcher never lists a profile whose version is gone. Only what an
 * installation wrote is removed: a profile or version folder of the same name that does not
 * start this installation's agent is the player's and stays.
 */
final class VanillaInstallations {
    private VanillaInstallations() {}

    static List<InstalledPack> find(Path root, String profilesFileName) {
        List<InstalledPack> found = new ArrayList<>();
        Json profiles;
        try {
            profiles = readJson(root.resolve(profilesFileName)).at("profiles");
        } catch (IOException | RuntimeException e) {
            return found;
        }
        if (profiles == null || !profiles.isObject()) {
            return found;
        }
        profiles.asJsonMap().forEach((key, profile) -> {
            VanillaLayout layout = new VanillaLayout(root, key, profilesFileName);
            configOfProfile(layout, profile).ifPresent(config -> {
                String shown = profile.has("name") && profile.at("name").isString()
                        ? profile.at("name").asString()
                        : key;
                String versionId = profile.at("lastVersionId").asString();
                found.add(new InstalledPack(key, shown, "profile", config, layout.versionDocument(versionId)));
            });
        });
        return found;
    }

    static PackRemoval remove(VanillaLayout layout) throws IOException {
        PackRemoval.Recorder removal = new PackRemoval.Recorder(layout.launcherRoot());
        List<Path> ourVersions = new ArrayList<>();
        Path versions = layout.versionsDir();
        if (Files.isDirectory(versions)) {
            try (DirectoryStream<Path> dirs = Files.newDirectoryStream(versions, layout.installName() + "-*")) {
                for (Path dir : dirs) {
                    String name = dir.getFileName().toString();
                    Optional<AgentConfig> config = agentConfigOf(layout.versionDocument(name), layout.installName());
                    if (config.isEmpty()) {
                        continue;
                    }
                    // A copy the player made of the pack's version starts the same agent under another name.
                    if (name.equals(VersionDocument.versionId(config.get()))) {
                        ourVersions.add(dir);
                    } else {
                        removal.kept(dir);
                    }
                }
            }
        }
        List<Path> toRemove = new ArrayList<>(layout.files().ownFiles());
        for (Path dir : ourVersions) {
            String name = dir.getFileName().toString();
            toRemove.add(layout.versionDocument(name));
            toRemove.add(layout.versionArchive(name));
        }
        removal.refuseLinksLeaving(toRemove);

        removeProfile(layout, removal);
        int beforeVersions = removal.count();
        for (Path dir : ourVersions) {
            String name = dir.getFileName().toString();
            removal.deleteFile(layout.versionDocument(name));
            // The archive is ours only as the empty stand-in an installation makes.
            Path archive = layout.versionArchive(name);
            if (Files.isRegularFile(archive, LinkOption.NOFOLLOW_LINKS) && Files.size(archive) == 0) {
                removal.deleteFile(archive);
            }
            removal.deleteDirIfEmpty(dir);
        }
        removal.deleteParentIfEmptied(versions, beforeVersions);
        removal.deleteOwn(layout.files());
        return removal.done();
    }

    /** The configuration of a profile entry that starts this installation's agent through its version. */
    private static Optional<AgentConfig> configOfProfile(VanillaLayout layout, Json profile) {
        if (profile == null
                || !profile.isObject()
                || !profile.has("lastVersionId")
                || !profile.at("lastVersionId").isString()) {
            return Optional.empty();
        }
        return agentConfigOf(layout.versionDocument(profile.at("lastVersionId").asString()), layout.installName());
    }

    /**
     * Takes the profile out of the profiles file with the same crash-safe write as an
     * installation. When what is left is the document as it was before the pack's first
     * change (the backup beside it), the backup's own bytes are put back.
     */
    private static void removeProfile(VanillaLayout layout, PackRemoval.Recorder removal) throws IOException {
        Path profilesFile = layout.profilesFile();
        String installName = layout.installName();
        if (!Files.isRegularFile(profilesFile)) {
            return;
        }
        Path backup = profilesFile.resolveSibling(profilesFile.getFileName() + AtomicFiles.BACKUP_SUFFIX);
        // Read and written like an installation does, so every other value comes back as it was,
        // and read again when the launcher writes the file meanwhile.
        AtomicBoolean theirs = new AtomicBoolean();
        boolean removed = LosslessJson.update(profilesFile, read -> {
            Json document = read.root();
            Json profiles = document.isObject() ? document.at("profiles") : null;
            if (profiles == null || !profiles.isObject() || !profiles.has(installName)) {
                return null;
            }
            if (configOfProfile(layout, profiles.at(installName)).isEmpty()) {
                theirs.set(true);
                return null;
            }
            profiles.delAt(installName);
            Optional<byte[]> before = readIfPresent(backup);
            // The copy from before the pack's first change stays as it is (only a missing one is written).
            return before.isPresent() && sameDocument(before.get(), document) ? before.get() : read.toBytes();
        });
        if (theirs.get()) {
            removal.kept("profile " + installName + " in " + profilesFile);
        }
        if (!removed) {
            return;
        }
        removal.removed("profile " + installName + " in " + profilesFile);
    }

    /** True when {@code bytes} hold the same JSON as {@code document}, an empty profiles object counting as none. */
    private static boolean sameDocument(byte[] bytes, Json document) {
        try {
            // A backup that starts with a byte-order mark is the same document without it.
            Json other = LosslessJson.parse(decode(bytes).replaceFirst("^\uFEFF", ""), "the backup");
            if (other.equals(document)) {
                return true;
            }
            Json withoutEmptyProfiles = document.dup();
            if (withoutEmptyProfiles.at("profiles").asJsonMap().isEmpty() && !other.has("profiles")) {
                withoutEmptyProfiles.delAt("profiles");
                return other.equals(withoutEmptyProfiles);
            }
            return false;
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }

    private static Optional<byte[]> readIfPresent(Path file) throws IOException {
        return Files.isRegularFile(file) ? Optional.of(Files.readAllBytes(file)) : Optional.empty();
    }

    /**
     * The configuration of the agent option in a version document, when that option starts
     * the agent from {@code velmora-reserved/<installName>}; nothing for any other document.
     */
    static Optional<AgentConfig> agentConfigOf(Path versionDocument, String installName) {
        String marker = File.separator + VanillaLayout.RESERVED_DIR + File.separator + installName + File.separator
                + InstallLayout.AGENT_ARCHIVE + "=";
        try {
            if (installName.contains("/")
                    || installName.contains(File.separator)
                    || !Files.isRegularFile(versionDocument)) {
                return Optional.empty();
            }
            Json jvm = readJson(versionDocument).at("arguments", Json.object()).at("jvm", Json.array());
            for (Json argument : jvm.asJsonList()) {
                if (!argument.isString() || !argument.asString().startsWith("-javaagent:")) {
                    continue;
                }
                String text = argument.asString();
                int at = text.lastIndexOf(marker);
                if (at >= 0) {
                    AgentConfig config = AgentConfig.parseB64(text.substring(at + marker.length()));
                    if (config.installName().equals(installName)) {
                        return Optional.of(config);
                    }
                }
            }
        } catch (IOException | RuntimeException e) {
            return Optional.empty();
        }
        return Optional.empty();
    }

    private static Json readJson(Path file) throws IOException {
        return JsonUtil.read(decode(Files.readAllBytes(file)));
    }

    private static String decode(byte[] bytes) throws CharacterCodingException {
        return StandardCharsets.UTF_8
                .newDecoder()
                .decode(ByteBuffer.wrap(bytes))
                .toString();
    }
}
