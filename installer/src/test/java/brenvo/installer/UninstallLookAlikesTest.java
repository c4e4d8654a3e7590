package brenvo.installer;

import static brenvo.installer.InstallFixtures.config;
import static brenvo.installer.InstallFixtures.snapshot;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.EnumSource;

/**
 * Uninstall takes only what an installation wrote: the player's files, profiles and copies
 * that merely share a name with the pack's stay and are listed as kept, and nothing is
 * removed through a link that leads out of the launcher folder.
 */
@Timeout(60)
class UninstallLookAlikesTest {
    @TempDir
    Path sandbox;

    private HeadlessApp app;
    private Path root;
    private Path elsewhere;

    @BeforeEach
    void startWorld() throws Exception {
        app = HeadlessApp.inNewWorld(sandbox.resolve("scratch"));
        elsewhere = Files.createDirectories(sandbox.resolve("players-folder"));
        Files.writeString(elsewhere.resolve("notes.txt"), "the player's");
    }

    @AfterEach
    void stopWorld() {
        app.close();
    }

    /** The player's look-alike, laid out before the uninstall of {@code name}. */
    enum Case {
        OWN_PROFILE_NOTHING_INSTALLED(LauncherType.VANILLA, false, "mypack", "profile mypack in") {
            @Override
            void lay(UninstallLookAlikesTest t) throws IOException {
                t.profiles("{\"profiles\":{\"mypack\":{\"name\":\"My pack\",\"lastVersionId\":\"1.21.8\"}}}");
            }
        },
        OWN_PROFILE_UNDER_THE_PACKS_NAME(LauncherType.VANILLA, false, "velmora", "profile velmora in") {
            @Override
            void lay(UninstallLookAlikesTest t) throws IOException {
                t.profiles("{\"profiles\":{\"velmora\":{\"name\":\"Mine\",\"lastVersionId\":\"1.21.8\"}}}");
            }
        },
        COPIED_VERSION_FOLDER(LauncherType.VANILLA, true, "velmora", "versions/velmora-mytweaks") {
            @Override
            void lay(UninstallLookAlikesTest t) throws IOException {
                Path versions = t.root.resolve("versions");
                Path copy = Files.createDirectories(versions.resolve("velmora-mytweaks"));
                Files.copy(
                        versions.resolve("velmora-0.17.2-1.21.8/velmora-0.17.2-1.21.8.json"),
                        copy.resolve("velmora-mytweaks.json"));
                Files.writeString(copy.resolve("notes.txt"), "my tweaks");
            }
        },
        RESERVED_FOLDER_LINKED_ELSEWHERE(LauncherType.VANILLA, false, "velmora", null) {
            @Override
            void lay(UninstallLookAlikesTest t) throws IOException {
                for (String name : List.of("brenvo.jar", "unsup.jar", "unsup.ini", "unsup_license.txt")) {
                    Files.writeString(t.elsewhere.resolve(name), "the player's " + name);
                }
                Path reserved = Files.createDirectories(t.root.resolve("velmora-reserved"));
                Files.createSymbolicLink(reserved.resolve("velmora"), t.elsewhere);
            }
        },
        OWN_INSTANCE_UNDER_THE_PACKS_NAME(LauncherType.PRISM, false, "velmora", "instances/velmora") {
            @Override
            void lay(UninstallLookAlikesTest t) throws IOException {
                Path instance = Files.createDirectories(t.root.resolve("instances/velmora/libraries"));
                Files.writeString(instance.resolve("brenvo.jar"), "the player's");
                Files.writeString(instance.resolveSibling("instance.cfg"), "[General]\nname=Mine\n");
            }
        },
        COPIED_INSTANCE(LauncherType.PRISM, true, "velmora-copy", "instances/velmora-copy") {
            @Override
            void lay(UninstallLookAlikesTest t) throws IOException {
                Path instances = t.root.resolve("instances");
                copyTree(instances.resolve("velmora"), instances.resolve("velmora-copy"));
            }
        },
        INSTANCE_LINKED_ELSEWHERE(LauncherType.PRISM, true, "velmora", null) {
            @Override
            void lay(UninstallLookAlikesTest t) throws IOException {
                Path instance = t.root.resolve("instances/velmora");
                Path moved = t.elsewhere.resolve("velmora");
                Files.move(instance, moved);
                Files.createSymbolicLink(instance, moved);
            }
        };

        final LauncherType type;
        final boolean installFirst;
        final String uninstalled;
        /** What the removal lists as kept; none: the removal is refused, naming the link. */
        final String kept;

        Case(LauncherType type, boolean installFirst, String uninstalled, String kept) {
            this.type = type;
            this.installFirst = installFirst;
            this.uninstalled = uninstalled;
            this.kept = kept;
        }

        abstract void lay(UninstallLookAlikesTest t) throws IOException;
    }

    @ParameterizedTest
    @EnumSource(Case.class)
    void thePlayersLookAlikesStay(Case lookAlike) throws Exception {
        root = InstallFixtures.emptyLauncher(sandbox.resolve("launcher"), lookAlike.type);
        if (lookAlike.installFirst) {
            InstallFixtures.await(lookAlike.type.handler.install(config(app), root, app));
        }
        lookAlike.lay(this);
        Map<String, String> outside = snapshot(elsewhere);

        if (lookAlike.kept == null) {
            Map<String, String> before = snapshot(root);
            IOException refused = org.junit.jupiter.api.Assertions.assertThrows(
                    IOException.class, () -> lookAlike.type.handler.remove(root, lookAlike.uninstalled));
            assertTrue(refused.getMessage().contains(" is a link to " + elsewhere.toRealPath()), refused.getMessage());
            assertEquals(before, snapshot(root), "nothing removed");
        } else {
            PackRemoval removal = lookAlike.type.handler.remove(root, lookAlike.uninstalled);
            assertTrue(
                    removal.kept().stream().anyMatch(what -> what.contains(lookAlike.kept)),
                    removal.kept().toString());
            String listed = String.join("\n", removal.removed());
            assertTrue(!listed.contains(lookAlike.kept), listed);
        }
        assertEquals(outside, snapshot(elsewhere), "nothing outside the launcher folder changed");
    }

    private void profiles(String json) throws IOException {
        Files.writeString(root.resolve("launcher_profiles.json"), json);
    }

    private static void copyTree(Path from, Path to) throws IOException {
        try (var walk = Files.walk(from)) {
            for (Path source : walk.toList()) {
                Path target = to.resolve(from.relativize(source).toString());
                if (Files.isDirectory(source)) {
                    Files.createDirectories(target);
                } else {
                    Files.copy(source, target);
                }
            }
        }
    }
}
