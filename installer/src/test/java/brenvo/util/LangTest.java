package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import org.junit.jupiter.api.Test;

class LangTest {
    /** The whole table in file order, texts as shown (a line break where the file has the \n escape). */
    static final String[][] TABLE = {
        {"app.name", "Velmora Installer"},
        {"select", "Select"},
        {"progress.done", "Done"},
        {"progress.error", "Error"},
        {"launcher.xbox", "Minecraft Launcher from Microsoft Store"},
        {"launcher.vanilla", "Minecraft Launcher"},
        {"launcher.prism", "Prism Launcher"},
        {"launcher.installedat", "%s at %s"},
        {"window.installer.button.change", "Change Launcher"},
        {"window.installer.button.install", "Install"},
        {"window.installer.message.installingto", "Installing to: %s"},
        {"window.installer.message.nolauncher", "No launcher selected. Please select a launcher to install to."},
        {"window.installer.message.selectedlauncher", "%1$s will be installed to: %2$s"},
        {"window.launcherselect.message", "Select the launcher to install Velmora to:"},
        {"error.nolaunchers.title", "No launchers found"},
        {
            "error.nolaunchers.message",
            "The installer couldn't find any launchers to install Minecraft to. The following launchers are supported:\n- The official Minecraft launcher.\n- Prism Launcher."
        },
        {"error.updating.title", "Problem updating modpack"},
        {
            "error.updating.message",
            "There was a problem updating the modpack. Please try again, or ask for help on our discord.\nThe problem was:\n"
        },
        {"error.installing.title", "Problem installing modpack"},
        {
            "error.installing.message",
            "There was a problem installing the modpack. Please try again, or ask for help on our discord.\nThe problem was:\n"
        },
        {"dialog.launcheropen.title", "Launcher Open"},
        {"dialog.launcheropen.message", "The Minecraft launcher seems to be open. Please close it before continuing."},
        {"dialog.installed.message", "The modpack has been installed."},
        {"dialog.updated.message", "The modpack has been updated. You can now re-open the Minecraft launcher and play!"
        },
        {"installer.vanilla.task.installing", "Installing"},
        {"installer.vanilla.task.launcherclose", "Waiting for Minecraft launcher to close"},
        {"installer.vanilla.task.brenvo", "Installing Brenvo"},
        {"installer.vanilla.task.unsup", "Installing unsup"},
        {"installer.vanilla.task.version.download", "Downloading Minecraft version"},
        {"installer.vanilla.task.version.install", "Installing Minecraft version"},
        {"installer.vanilla.task.profile", "Installing Minecraft profile"},
        {"installer.prism.task.installing", "Installing"},
        {"installer.prism.task.launcherclose", "Waiting for %s to close"},
        {"installer.prism.task.brenvo", "Installing Brenvo"},
        {"installer.prism.task.unsup", "Installing unsup"},
        {"installer.prism.task.metaurl", "Determining metadata URL"},
        {"installer.prism.task.version.download", "Downloading Minecraft version"},
        {"installer.prism.task.version.install", "Installing Minecraft version"},
        {"installer.prism.task.profile", "Installing Minecraft profile"},
        {
            "window.installer.label.message",
            "<html>This installer will create a new profile in your Minecraft launcher and install the mods.</html>"
        },
        {
            "window.updater.label.message",
            "<html>The Velmora modpack is ready to be updated!<br />The Minecraft launcher needs to be closed for the update.<br />Please close the Minecraft launcher, then click Update.</html>"
        },
        {"window.updater.button.update", "Update"},
        {"window.installer.button.settings", "Settings"},
        {"dialog.settings.displayname", "Profile Name"},
        {"dialog.settings.installnamepreview", "<html><i>Profile will be given the ID: </i>%s</html>"},
    };

    /** The file itself: one key=value line per entry in table order, escapes as written, two empty lines at the end. */
    @Test
    void fileIsTheTableByteForByte() throws IOException {
        StringBuilder expected = new StringBuilder();
        for (String[] row : TABLE) {
            expected.append(row[0])
                    .append('=')
                    .append(row[1].replace("\n", "\\n"))
                    .append('\n');
        }
        expected.append("\n\n");
        byte[] bytes = resourceBytes();
        for (byte b : bytes) {
            assertTrue(b > 0 && b < 0x80, "ASCII only");
        }
        assertEquals(expected.toString(), new String(bytes, StandardCharsets.US_ASCII));
        assertEquals(45, TABLE.length);
    }

    @Test
    void everyKeyHasItsText() {
        List<String> wrong = new ArrayList<>();
        for (String[] row : TABLE) {
            if (!Lang.has(row[0]) || !String.format(row[1], "x", "y").equals(Lang.get(row[0], "x", "y"))) {
                wrong.add(row[0]);
            }
        }
        assertEquals(List.of(), wrong);
    }

    @Test
    void formatsArgumentsByPositionAndOrder() {
        Path root = Path.of("/home/player/.minecraft");
        assertEquals("Minecraft Launcher at " + root, Lang.get("launcher.installedat", "Minecraft Launcher", root));
        assertEquals(
                "My Pack will be installed to: Prism Launcher",
                Lang.get("window.installer.message.selectedlauncher", "My Pack", "Prism Launcher"));
        assertEquals("Installing to: %s".formatted("x"), Lang.get("window.installer.message.installingto", "x"));
    }

    @Test
    void missingKeyYieldsTheKeyItself() {
        assertEquals("no.such.key", Lang.get("no.such.key"));
        assertFalse(Lang.has("no.such.key"));
        assertEquals(Optional.empty(), Lang.maybeGet("no.such.key"));
        assertEquals(
                Optional.of("Waiting for Prism Launcher to close"),
                Lang.maybeGet("installer.prism.task.launcherclose", "Prism Launcher"));
    }

    @Test
    void errorMessagesEndWithALineBreak() {
        assertTrue(Lang.get("error.installing.message").endsWith("The problem was:\n"));
        assertTrue(Lang.get("error.updating.message").endsWith("The problem was:\n"));
    }

    private static byte[] resourceBytes() throws IOException {
        try (InputStream in = Lang.class.getClassLoader().getResourceAsStream("lang/brenvo.properties")) {
            return in.readAllBytes();
        }
    }
}
