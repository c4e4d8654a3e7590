package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import brenvo.util.Lang;
import java.awt.Dimension;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import javax.swing.JLabel;
import javax.swing.SwingUtilities;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class LabelTextTest {
    @ParameterizedTest(name = "[{0}] -> [{1}]")
    @CsvSource(
            delimiter = '|',
            quoteCharacter = '"',
            value = {
                "<html>Installs the modpack.</html>     | Installs the modpack.",
                "<HTML>Upper-case wrapper</Html>         | Upper-case wrapper",
                "<html>Line<br />break</html>            | <html>Line<br />break</html>",
                "<html><i>Italic</i> words</html>        | <html><i>Italic</i> words</html>",
                "<html>Fish &amp; chips</html>           | <html>Fish &amp; chips</html>",
                "<html>a > b</html>                      | <html>a > b</html>",
                "\"<html>Two  spaces</html>\"            | \"<html>Two  spaces</html>\"",
                "\"<html> leading space</html>\"         | \"<html> leading space</html>\"",
                "\"<html>trailing space </html>\"        | \"<html>trailing space </html>\"",
                "\"<html>tab\tinside</html>\"            | \"<html>tab\tinside</html>\"",
                "<html></html>                           | <html></html>",
                "<html>no closing tag                    | <html>no closing tag",
                "Plain words                             | Plain words",
            })
    void onlyAWrapperAroundPlainWordsIsTakenOff(String text, String shown) {
        assertEquals(shown, LabelText.of(text));
    }

    /** The claim behind it, in Swing itself: the plain words paint exactly what the markup painted. */
    @Test
    void theInstallerDescriptionPaintsTheSamePixelsAsItsMarkup() throws Exception {
        String table = Lang.require("window.installer.label.message");
        String shown = LabelText.of(table);
        assertEquals(
                "This installer will create a new profile in your Minecraft launcher and install the mods.", shown);
        SwingUtilities.invokeAndWait(() -> assertArrayEquals(pixels(table), pixels(shown)));
        assertEquals(
                Lang.require("window.updater.label.message"),
                LabelText.of(Lang.require("window.updater.label.message")),
                "line breaks stay markup");
    }

    private static int[] pixels(String text) {
        JLabel label = new JLabel(text);
        Dimension size = label.getPreferredSize();
        label.setSize(size);
        BufferedImage image = new BufferedImage(size.width, size.height, BufferedImage.TYPE_INT_ARGB);
        Graphics2D graphics = image.createGraphics();
        label.paint(graphics);
        graphics.dispose();
        return image.getRGB(0, 0, size.width, size.height, null, 0, size.width);
    }
}
