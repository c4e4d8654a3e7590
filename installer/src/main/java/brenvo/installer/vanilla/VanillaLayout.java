package brenvo.installer.vanilla;

import brenvo.installer.InstallLayout;
import java.nio.file.Path;
import java.util.List;

/**
 * An installation in the official launcher, file by file:
 *
 * <ul>
 *   <li>{@code velmora-reserved/<installName>/}: the agent archive, its updater copy, the pack
 *       updater with its licence and {@code unsup.ini}; {@code mods/} there is the pack
 *       updater's and stays;
 *   <li>{@code versions/<versionId>/<versionId>.json} and the empty {@code <versionId>.jar}, one
 *       version per subchannel the installation was ever on;
 *   <li>the entry {@code profiles.<installName>} of the edition's profiles file.
 * </ul>
 */
public record VanillaLayout(Path launcherRoot, String installName, String profilesFileName) {
    static final String VERSIONS_DIR = "versions";
    static final String RESERVED_DIR = "velmora-reserved";

    /** The files and directories that are the installation's alone. */
    public InstallLayout files() {
        return InstallLayout.of(
                reservedDir(), reservedDir(), List.of(), List.of(), List.of(reservedDir(), reservedRoot()));
    }

    public Path profilesFile() {
        return launcherRoot.resolve(profilesFileName);
    }

    Path reservedRoot() {
        return launcherRoot.resolve(RESERVED_DIR);
    }

    Path reservedDir() {
        return reservedRoot().resolve(installName);
    }

    /** Where the pack updater puts the pack's mods; the loader is pointed at it. */
    Path modsFolder() {
        return reservedDir().resolve("mods");
    }

    Path versionsDir() {
        return launcherRoot.resolve(VERSIONS_DIR);
    }

    Path versionDir(String versionId) {
        return versionsDir().resolve(versionId);
    }

    Path versionDocument(String versionId) {
        return versionDir(versionId).resolve(versionId + ".json");
    }

    /** The empty archive the launcher expects beside a version document. */
    Path versionArchive(String versionId) {
        return versionDir(versionId).resolve(versionId + ".jar");
    }
}
