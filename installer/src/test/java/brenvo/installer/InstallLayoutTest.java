package brenvo.installer;

import static brenvo.installer.InstallFixtures.config;
import static brenvo.installer.InstallFixtures.snapshot;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.EnumSource;

/**
 * The layout is the one list of what an installation consists of: everything an install
 * writes is named by it or is the launcher's own shared file, and uninstall removes all of
 * it, also a file that only the agent writes later.
 */
@Timeout(60)
class InstallLayoutTest {
    @TempDir
    Path sandbox;

    private HeadlessApp app;

    @BeforeEach
    void startWorld() throws Exception {
        app = HeadlessApp.inNewWorld(sandbox.resolve("scratch"));
    }

    @AfterEach
    void stopWorld() {
        app.close();
    }

    @ParameterizedTest
    @EnumSource(LauncherType.class)
    void uninstallRemovesWhatTheLayoutNamesAndTheInstallWritesNothingElse(LauncherType type) throws Exception {
        Path root = InstallFixtures.emptyLauncher(sandbox.resolve("launcher"), type);
        Map<String, String> before = snapshot(root);
        LauncherHandler handler = type.handler;

        InstallFixtures.await(handler.install(config(app), root, app));
        List<InstalledPack> found = handler.findInstallations(root);
        assertEquals(1, found.size(), found.toString());
        InstallLayout layout = handler.layout(root, found.get(0).installName());
        // What the agent writes at a game start with a newer subchannel: its copy for the updater.
        Files.writeString(layout.agentArchive().resolveSibling(InstallLayout.UPDATER_COPY), "copy");

        Set<String> named = new HashSet<>();
        layout.ownFiles().forEach(file -> named.add(root.relativize(file).toString()));
        for (String written : snapshot(root).keySet()) {
            if (!before.containsKey(written)) {
                assertTrue(
                        named.contains(written) || sharedWithTheLauncher(type, written),
                        written + " was written by the installation but is not in its layout " + named);
            }
        }

        PackRemoval removal = handler.remove(root, "velmora");
        assertTrue(removal.kept().isEmpty(), removal.kept().toString());
        Map<String, String> after = snapshot(root);
        after.keySet().removeIf(name -> name.endsWith(".velmora-backup"));
        after.replaceAll((name, bytes) -> name.startsWith("launcher_profiles") ? "" : bytes);
        before.replaceAll((name, bytes) -> name.startsWith("launcher_profiles") ? "" : bytes);
        assertEquals(before, after);
        assertEquals(List.of(), handler.findInstallations(root));
    }

    /** The profiles file and the version folder (official launcher), the icon (Prism). */
    private static boolean sharedWithTheLauncher(LauncherType type, String written) {
        return switch (type) {
            case PRISM -> written.equals("icons/Velmora.png");
            case XBOX, VANILLA -> written.startsWith("launcher_profiles") || written.startsWith("versions/");
        };
    }
}
