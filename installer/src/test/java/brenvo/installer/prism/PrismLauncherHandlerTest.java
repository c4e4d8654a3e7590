package brenvo.installer.prism;

import static brenvo.installer.InstallFixtures.assertTasksBalanced;
import static brenvo.installer.InstallFixtures.config;
import static brenvo.installer.InstallFixtures.failureOf;
import static brenvo.installer.InstallFixtures.readJson;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.installer.HeadlessApp;
import brenvo.installer.InstallFixtures;
import brenvo.model.AgentConfig;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Arrays;
import java.util.List;
import java.util.Optional;
import mjson.Json;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.condition.DisabledOnOs;
import org.junit.jupiter.api.condition.OS;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

@Timeout(60)
class PrismLauncherHandlerTest {
    private static final String NL = System.lineSeparator();
    private static final String NEW_INSTANCE_CFG =
            String.join(NL, "[General]", "InstanceType=OneSix", "name=Velmora", "iconKey=Velmora");

    @TempDir
    Path root;

    @TempDir
    Path scratch;

    private HeadlessApp app;
    private final PrismLauncherHandler handler = new PrismLauncherHandler();

    @BeforeEach
    void startWorld() throws Exception {
        app = HeadlessApp.inNewWorld(scratch);
        Files.createDirectories(root.resolve("instances"));
    }

    @AfterEach
    void stopWorld() {
        app.close();
    }

    private Path instance() {
        return root.resolve("instances/velmora");
    }

    private void install() throws Exception {
        InstallFixtures.await(handler.install(config(app), root, app));
    }

    @Test
    void aFirstInstallMakesAWholeInstance() throws Exception {
        install();
        Path libraries = instance().resolve("libraries");
        Path gameDir = instance().resolve(".minecraft");
        assertEquals("the newest agent archive", Files.readString(libraries.resolve("brenvo.jar")));
        assertArrayEquals(HeadlessApp.UNSUP_JAR, Files.readAllBytes(libraries.resolve("unsup.jar")));
        assertArrayEquals(HeadlessApp.UNSUP_LICENSE, Files.readAllBytes(gameDir.resolve("unsup_license.txt")));
        assertTrue(Files.readString(gameDir.resolve("unsup.ini")).startsWith("version=1\n\n[flavors]\n"));

        Json patch = readJson(instance().resolve("patches/velmora.brenvo.json"));
        assertEquals(1, patch.at("formatVersion").asInteger());
        assertEquals("velmora.brenvo", patch.at("uid").asString());
        assertEquals("Brenvo", patch.at("name").asString());
        Json agent = patch.at("+agents").at(0);
        assertEquals("velmora:brenvo:1", agent.at("name").asString());
        assertEquals("local", agent.at("MMC-hint").asString());
        assertEquals("brenvo.jar", agent.at("MMC-filename").asString());
        assertEquals("Brenvo", agent.at("MMC-displayname").asString());
        AgentConfig carried = AgentConfig.parseB64(agent.at("argument").asString());
        assertEquals(Optional.of(gameDir.toString()), carried.workingDir());
        assertEquals(config(app).withAgentSequence(app.update().agentSequence()).withWorkingDir(gameDir), carried);

        assertEquals(NEW_INSTANCE_CFG, Files.readString(instance().resolve("instance.cfg")));
        assertArrayEquals(
                PrismLauncherHandlerTest.class
                        .getResourceAsStream("/profile_icon.png")
                        .readAllBytes(),
                Files.readAllBytes(root.resolve("icons/Velmora.png")));

        assertTasksBalanced(app, "installer.prism.task.installing", 7);
        assertTrue(
                app.events().contains("start installer.prism.task.launcherclose [Prism Launcher]"),
                app.events().toString());
        assertEquals(List.of(Optional.empty()), app.prismOverrides());
    }

    @Test
    void componentsAreListedInOrderWithTheirFlags() throws Exception {
        install();
        Json pack = readJson(instance().resolve("mmc-pack.json"));
        assertEquals(1, pack.at("formatVersion").asInteger());
        List<Json> components = pack.at("components").asJsonList();
        // The loader's intermediary requires the game again: each time it is reached it is listed.
        assertEquals(
                List.of(
                        "net.minecraft",
                        "org.lwjgl3",
                        "net.fabricmc.fabric-loader",
                        "net.fabricmc.intermediary",
                        "net.minecraft",
                        "org.lwjgl3",
                        "velmora.brenvo"),
                components.stream().map(c -> c.at("uid").asString()).toList());
        assertEquals(
                List.of(true, false, false, false, true, false, false),
                components.stream().map(c -> c.at("important").asBoolean()).toList());
        assertEquals(
                List.of(false, true, false, true, false, true, false),
                components.stream().map(c -> c.at("dependencyOnly").asBoolean()).toList());
        assertEquals(
                List.of(false, true, false, true, false, true, false),
                components.stream().map(c -> c.at("cachedVolatile").asBoolean()).toList());

        Json game = components.get(0);
        assertEquals("1.21.8", game.at("version").asString());
        assertEquals("1.21.8", game.at("cachedVersion").asString());
        assertEquals("Minecraft", game.at("cachedName").asString());
        assertEquals(Json.read("[{\"uid\":\"org.lwjgl3\",\"suggests\":\"3.3.3\"}]"), game.at("cachedRequires"));
        assertEquals("1.21.8", components.get(3).at("version").asString(), "intermediary follows the game");
        assertEquals(
                Json.read("[{\"uid\":\"net.minecraft\"}]"), components.get(3).at("cachedRequires"));

        Json own = components.get(6);
        assertEquals(
                Json.read("{\"cachedName\":\"Brenvo\",\"cachedVolatile\":false,\"cachedRequires\":[],"
                        + "\"important\":false,\"uid\":\"velmora.brenvo\",\"dependencyOnly\":false}"),
                own);
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            no file         | -                                                                 | -
            empty value     | MetaURLOverride=                                                  | ''
            not first line  | ConfigVersion=1.2\\nMetaURLOverride=http://127.0.0.1:9/meta/      | http://127.0.0.1:9/meta/
            two lines       | MetaURLOverride=FIRST\\nMetaURLOverride=SECOND                    | FIRST
            no such line    | ConfigVersion=1.2\\nLanguage=en                                   | -
            not UTF-8       | MetaURLOverride=http://\\u00ff/                                   | -
            """)
    void theMetadataOverrideLine(String name, String content, String expected) throws Exception {
        Path cfg = root.resolve("prismlauncher.cfg");
        if (!content.equals("-")) {
            String text = content.replace("\\n", "\n").replace("\\u00ff", "\u00ff");
            // The last case is written in Latin-1, which is not valid UTF-8.
            Files.write(
                    cfg,
                    text.getBytes(name.equals("not UTF-8") ? StandardCharsets.ISO_8859_1 : StandardCharsets.UTF_8));
        }
        assertEquals(
                expected.equals("-") ? Optional.empty() : Optional.of(expected),
                AbstractPrismlikeLauncherHandler.metaUrlOverride(cfg));
    }

    @Test
    void anEmptyOverrideStillInstallsFromThePublicAddress() throws Exception {
        Files.writeString(root.resolve("prismlauncher.cfg"), "Language=en\nMetaURLOverride=\n");
        install();
        assertEquals(List.of(Optional.of("")), app.prismOverrides());
        assertTrue(Files.exists(instance().resolve("mmc-pack.json")));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            empty      | ''                                      | new
            not UTF-8  | name=Caf\\u00e9                          | new
            user's own | [General]\\nname=Mine\\niconKey=custom\\n | [General]NLname=MineNLiconKey=custom
            """)
    void instanceSettings(String name, String content, String expected) throws Exception {
        Files.createDirectories(instance());
        String text = content.replace("\\n", "\n").replace("\\u00e9", "\u00e9");
        Files.write(
                instance().resolve("instance.cfg"),
                text.getBytes(name.equals("not UTF-8") ? StandardCharsets.ISO_8859_1 : StandardCharsets.UTF_8));
        install();
        assertEquals(
                expected.equals("new") ? NEW_INSTANCE_CFG : expected.replace("NL", NL),
                Files.readString(instance().resolve("instance.cfg")));
    }

    @Test
    void installingAgainKeepsTheIconAndTheUsersSettings() throws Exception {
        Files.createDirectories(root.resolve("icons"));
        Files.writeString(root.resolve("icons/Velmora.png"), "the user's picture");
        install();
        String cfg = Files.readString(instance().resolve("instance.cfg")).replace("name=Velmora", "name=Renamed");
        Files.writeString(instance().resolve("instance.cfg"), cfg);
        Files.writeString(instance().resolve(".minecraft/options.txt"), "fov:90");
        install();
        assertEquals("the user's picture", Files.readString(root.resolve("icons/Velmora.png")));
        assertEquals(cfg, Files.readString(instance().resolve("instance.cfg")));
        assertEquals("fov:90", Files.readString(instance().resolve(".minecraft/options.txt")));
    }

    @Test
    void aMissingGameVersionFailsAfterTheAgentAndPackUpdaterAreWritten() throws Exception {
        AgentConfig unknownGame = config(app, "1.99", Optional.empty());
        Throwable failure = failureOf(handler.install(unknownGame, root, app));
        assertEquals("Failed to download version definition", failure.getMessage());
        assertEquals(
                "Could not find info for version 1.99 of net.minecraft",
                failure.getCause().getMessage());
        assertTrue(Files.exists(instance().resolve("libraries/brenvo.jar")));
        assertTrue(Files.exists(instance().resolve("libraries/unsup.jar")));
        assertTrue(Files.exists(instance().resolve("patches/velmora.brenvo.json")));
        assertTrue(Files.exists(instance().resolve(".minecraft/unsup.ini")));
        assertFalse(Files.exists(instance().resolve("mmc-pack.json")));
        assertTasksBalanced(app, "installer.prism.task.installing", 7);
        assertEquals(
                Arrays.asList(),
                app.events().stream().filter(e -> e.contains("profile")).toList());
    }

    /** instance.cfg holds the player's settings: one too large to read or read-only is refused, not replaced. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            larger than 64 MiB | more than the 64 MiB a launcher file can sensibly hold; the file was left as it is
            read-only          | is read-only, so Velmora left it unchanged. Make the file writable
            """)
    @DisabledOnOs(OS.WINDOWS)
    void anInstanceConfigThatCannotBeKeptIsRefused(String kind, String why) throws Exception {
        Path cfg = Files.createDirectories(instance()).resolve("instance.cfg");
        if (kind.equals("read-only")) {
            Files.writeString(cfg, "[General]\nname=Mine");
            Files.setPosixFilePermissions(cfg, PosixFilePermissions.fromString("r--r--r--"));
        } else {
            try (RandomAccessFile file = new RandomAccessFile(cfg.toFile(), "rw")) {
                file.setLength(64L * 1024 * 1024 + 1);
            }
        }
        long size = Files.size(cfg);
        Throwable failure = failureOf(handler.install(config(app), root, app));
        assertEquals("Failed to create launcher profile", failure.getMessage());
        assertTrue(
                failure.getCause().getMessage().startsWith(cfg.toString()),
                failure.getCause().getMessage());
        assertTrue(
                failure.getCause().getMessage().contains(why),
                failure.getCause().getMessage());
        assertEquals(size, Files.size(cfg));
    }
}
