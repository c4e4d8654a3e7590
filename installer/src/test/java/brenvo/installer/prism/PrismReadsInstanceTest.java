package brenvo.installer.prism;

import static brenvo.installer.InstallFixtures.readJson;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.installer.HeadlessApp;
import brenvo.installer.InstallFixtures;
import brenvo.model.AgentConfig;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** What an installation writes into a Prism instance, held against Prism's own loading rules. */
@Timeout(60)
class PrismReadsInstanceTest {
    @TempDir
    Path root;

    @TempDir
    Path scratch;

    @ParameterizedTest
    @ValueSource(
            strings = {
                "Velmora",
                "Velmora #2",
                "#1 pack",
                "C:\\Packs\\Velmora",
                "ends in \\",
                "a\\#b",
                "two\nlines",
                "tab\there",
                "\"quoted, with comma\"",
                "\"a=b\"",
                " leading space",
                "\ttab first",
                "semi;colon",
                "Café ☕ 🎮",
                "= sign first"
            })
    void instanceNamesComeBackUnchanged(String name) {
        String text = InstanceConfig.text(InstanceConfig.newInstanceLines(name));
        Map<String, String> read = PrismReaders.readOldIni(text);
        assertEquals(name, read.get("name"), text);
        assertEquals("OneSix", read.get("InstanceType"));
        assertEquals("Velmora", read.get("iconKey"));
    }

    @Test
    void theUnescapedFormIsWhatPrismWouldDamage() {
        // Why the name is escaped: the four lines written as they are lose everything from "#" on.
        assertNotEquals(
                "Velmora #2",
                PrismReaders.readOldIni("[General]\nname=Velmora #2").get("name"));
        assertNotEquals(
                "C:\\Packs",
                PrismReaders.readOldIni("[General]\nname=C:\\Packs").get("name"));
    }

    @Test
    void aCarriageReturnBecomesALineBreak() {
        String text = InstanceConfig.text(InstanceConfig.newInstanceLines("a\r\nb\rc"));
        assertEquals("a\nb\nc", PrismReaders.readOldIni(text).get("name"));
        assertEquals(4, text.lines().count());
    }

    @Test
    void theInstalledInstanceLoads() throws Exception {
        Files.createDirectories(root.resolve("instances"));
        AgentConfig config;
        try (HeadlessApp app = HeadlessApp.inNewWorld(scratch)) {
            config = InstallFixtures.config(app, "1.21.8", Optional.of("Velmora #2 \\ test"));
            InstallFixtures.await(new PrismLauncherHandler().install(config, root, app));
            // The installation records the sequence of the agent descriptor it installed.
            config = config.withAgentSequence(app.update().agentSequence());
        }
        Path instance = root.resolve("instances/velmora");

        List<String> kept = PrismReaders.loadPackProfile(readJson(instance.resolve("mmc-pack.json")));
        assertEquals(
                List.of(
                        "net.minecraft",
                        "org.lwjgl3",
                        "net.fabricmc.fabric-loader",
                        "net.fabricmc.intermediary",
                        "velmora.brenvo"),
                kept,
                "repeats after the first are dropped, the order of the rest stays");

        Map<String, String> agents = PrismReaders.readAgentPatch(
                readJson(instance.resolve("patches").resolve("velmora.brenvo.json")), "velmora.brenvo");
        assertEquals(List.of("brenvo.jar"), List.copyOf(agents.keySet()));
        assertTrue(
                Files.isRegularFile(instance.resolve("libraries").resolve("brenvo.jar")),
                "a local agent library is looked up in the instance's libraries");
        assertEquals(
                config.withWorkingDir(instance.resolve(".minecraft")), AgentConfig.parseB64(agents.get("brenvo.jar")));

        Map<String, String> settings = PrismReaders.readOldIni(Files.readString(instance.resolve("instance.cfg")));
        assertEquals("Velmora #2 \\ test", settings.get("name"));
        assertEquals("Velmora", settings.get("iconKey"));
        assertTrue(Files.isRegularFile(root.resolve("icons/Velmora.png")), "iconKey names the icon file's base name");
    }
}
