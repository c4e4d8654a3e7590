package brenvo.installer.vanilla;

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
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import mjson.Json;
import velmora.common.AtomicFiles;

/**
 * The pack in the official launcher: a profile whose game version starts the agent from
 * {@code velmora-reserved/<installName>}. Found from the profiles file; removed profile
 * first, so the launcher never lists a profile whose version is gone.
 */
public final class VanillaInstallations {
    /** What an installation writes into its reserved directory, and the agent's copy of itself there. */
    private static final List<String> RESERVED_FILES =
            List.of("brenvo.jar", "brenvo-updater.jar", "unsup.jar", "unsup_license.txt", "unsup.ini");

    private VanillaInstallations() {}

    public static List<InstalledPack> find(Path root, String profilesFileName) {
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
            if (!profile.isObject()
                    || !profile.has("lastVersionId")
                    || !profile.at("lastVersionId").isString()) {
                return;
            }
            String versionId = profile.at("lastVersionId").asString();
            Path document = versionDocument(root, versionId);
            agentConfigOf(document, key).ifPresent(config -> {
                String shown = profile.has("name") && profile.at("name").isString()
                        ? profile.at("name").asString()
                        : key;
                found.add(new InstalledPack(key, shown, config, document));
            });
        });
        return found;
    }

    public static PackRemoval remove(Path root, String profilesFileName, String installName) throws IOException {
        PackRemoval.Recorder removal = new PackRemoval.Recorder();
        Path profilesFile = root.resolve(profilesFileName);
        removeProfile(profilesFile, installName, removal);

        // Every version of this installation: one per subchannel it was ever on.
        Path versions = root.resolve(VanillaLauncherHandler.VERSIONS_DIR_PATH);
        if (Files.isDirectory(versions)) {
            List<Path> ours = new ArrayList<>();
            try (DirectoryStream<Path> dirs = Files.newDirectoryStream(versions, installName + "-*")) {
                for (Path dir : dirs) {
                    if (agentConfigOf(versionDocument(root, dir.getFileName().toString()), installName)
                            .isPresent()) {
                        ours.add(dir);
                    }
                }
            }
            for (Path dir : ours) {
                removal.deleteTree(dir);
            }
        }

        Path reservedRoot = root.resolve(VanillaLauncherHandler.RESERVED_PATH);
        Path reserved = reservedRoot.resolve(installName);
        for (String name : RESERVED_FILES) {
            removal.deleteFile(reserved.resolve(name));
        }
        if (!removal.done().foundNothing()) {
            removal.deleteDirIfEmpty(reserved);
            removal.deleteDirIfEmpty(reservedRoot);
        }
        return removal.done();
    }

    /**
     * Takes the profile out of the profiles file with the same crash-safe write as an
     * installation. When what is left is the document as it was before the pack's first
     * change (the backup beside it), the backup's own bytes are put back.
     */
    private static void removeProfile(Path profilesFile, String installName, PackRemoval.Recorder removal)
            throws IOException {
        if (!Files.isRegularFile(profilesFile)) {
            return;
        }
        // Read and written like an installation does, so every other value comes back as it was.
        LosslessJson.Document read = LosslessJson.readFile(profilesFile);
        byte[] previous = read.original();
        Json document = read.root();
        Json profiles = document.isObject() ? document.at("profiles") : null;
        if (profiles == null || !profiles.isObject() || !profiles.has(installName)) {
            return;
        }
        profiles.delAt(installName);
        byte[] replacement = read.toBytes();
        Path backup = profilesFile.resolveSibling(profilesFile.getFileName() + AtomicFiles.BACKUP_SUFFIX);
        Optional<byte[]> before = readIfPresent(backup);
        if (before.isPresent() && sameDocument(before.get(), document)) {
            replacement = before.get();
        }
        if (before.isPresent()) {
            // The copy from before the pack's first change stays as it is.
            AtomicFiles.write(profilesFile, replacement);
        } else {
            AtomicFiles.replaceKeepingBackup(profilesFile, previous, replacement);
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

    private static Path versionDocument(Path root, String versionId) {
        return root.resolve(VanillaLauncherHandler.VERSIONS_DIR_PATH)
                .resolve(versionId)
                .resolve(versionId + ".json");
    }

    /**
     * The configuration of the agent option in a version document, when that option starts
     * the agent from {@code velmora-reserved/<installName>}; nothing for any other document.
     */
    static Optional<AgentConfig> agentConfigOf(Path versionDocument, String installName) {
        String marker = File.separator + VanillaLauncherHandler.RESERVED_PATH + File.separator + installName
                + File.separator + "brenvo.jar=";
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
        return JsonUtil.readWhole(decode(Files.readAllBytes(file)));
    }

    private static String decode(byte[] bytes) throws CharacterCodingException {
        return StandardCharsets.UTF_8
                .newDecoder()
                .decode(ByteBuffer.wrap(bytes))
                .toString();
    }
}
