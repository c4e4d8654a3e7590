package brenvo.installer;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Where the files of one installation live in a launcher root, whatever the launcher kind:
 * the agent archive with its updater copy and the pack updater in one directory, the pack
 * updater's licence and configuration in the directory it runs in. The install steps write
 * the paths named here, uninstall removes exactly what is named here, and the status report
 * and the agent read the same names, so a file an installation writes is listed once.
 *
 * @param ownFiles files only an installation writes, in the order uninstall removes them (a
 *                 file that marks the installation as ours last, so an interrupted removal is
 *                 finished by running it again)
 * @param ownDirs  directories an installation makes, innermost first; removed when left empty
 */
public record InstallLayout(Path agentDir, Path workingDir, List<Path> ownFiles, List<Path> ownDirs) {
    public static final String AGENT_ARCHIVE = "brenvo.jar";
    /** The agent's copy of itself that it starts in updater mode. */
    public static final String UPDATER_COPY = "brenvo-updater.jar";

    public static final String PACK_UPDATER = "unsup.jar";
    public static final String PACK_UPDATER_LICENSE = "unsup_license.txt";
    public static final String PACK_UPDATER_CONFIG = "unsup.ini";

    public InstallLayout {
        ownFiles = List.copyOf(ownFiles);
        ownDirs = List.copyOf(ownDirs);
    }

    /**
     * A layout whose own files are {@code before}, then the agent's and the pack updater's
     * files, then {@code after}.
     */
    public static InstallLayout of(
            Path agentDir, Path workingDir, List<Path> before, List<Path> after, List<Path> ownDirs) {
        List<Path> files = new ArrayList<>(before);
        files.addAll(List.of(
                agentDir.resolve(AGENT_ARCHIVE),
                agentDir.resolve(UPDATER_COPY),
                agentDir.resolve(PACK_UPDATER),
                workingDir.resolve(PACK_UPDATER_LICENSE),
                workingDir.resolve(PACK_UPDATER_CONFIG)));
        files.addAll(after);
        return new InstallLayout(agentDir, workingDir, files, ownDirs);
    }

    public Path agentArchive() {
        return agentDir.resolve(AGENT_ARCHIVE);
    }
}
