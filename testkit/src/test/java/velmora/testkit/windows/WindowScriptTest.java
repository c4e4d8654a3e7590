package velmora.testkit.windows;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.util.List;
import org.junit.jupiter.api.Test;

/** How a steps file reads: the words a shell script writes are the words a step gets. */
class WindowScriptTest {
    @Test
    void quotesKeepSpacesAndCommentsAndBlankLinesAreLeftOut() {
        List<List<String>> steps = WindowScript.parse(List.of(
                "# a person installs",
                "",
                "  window   InstallerForm  ",
                "choose \"Prism Launcher\"",
                "expect \"The modpack has been installed.\"",
                "type \"\"",
                "report /tmp/a\"b c\"d"));
        assertEquals(
                List.of(
                        List.of("window", "InstallerForm"),
                        List.of("choose", "Prism Launcher"),
                        List.of("expect", "The modpack has been installed."),
                        List.of("type", ""),
                        List.of("report", "/tmp/ab cd")),
                steps);
    }

    @Test
    void anUnclosedQuoteIsAnError() {
        IllegalArgumentException error =
                assertThrows(IllegalArgumentException.class, () -> WindowScript.parse(List.of("click \"Install")));
        assertEquals("window driver: unclosed quote in: click \"Install", error.getMessage());
    }

    @Test
    void keysAreNamedAsInKeyEventAndUnknownOnesAreErrors() {
        assertEquals(java.awt.event.KeyEvent.VK_ENTER, Keys.named("ENTER"));
        assertThrows(IllegalArgumentException.class, () -> Keys.named("NOT_A_KEY"));
        assertThrows(IllegalArgumentException.class, () -> Keys.of('é'));
    }
}
