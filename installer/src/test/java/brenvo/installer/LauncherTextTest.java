package brenvo.installer;

import static brenvo.installer.LauncherType.PRISM;
import static brenvo.installer.LauncherType.VANILLA;
import static brenvo.installer.LauncherType.XBOX;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

class LauncherTextTest {
    private static final List<Launcher> LIST = List.of(
            new Launcher(XBOX, Path.of("/home/p/.minecraft")),
            new Launcher(VANILLA, Path.of("/home/p/.minecraft")),
            new Launcher(PRISM, Path.of("/home/p/.local/share/Prism Launcher")));

    @ParameterizedTest
    @ValueSource(strings = {":", ";"})
    void writtenListReadsBackTheSame(String separator) {
        String text = Launcher.toString(LIST, separator);
        assertEquals(
                String.join(
                        separator,
                        "XBOX",
                        "/home/p/.minecraft",
                        "VANILLA",
                        "/home/p/.minecraft",
                        "PRISM",
                        "/home/p/.local/share/Prism Launcher"),
                text);
        assertEquals(LIST, Launcher.parseString(text, separator));
    }

    @Test
    void platformSeparatorRoundTrip() {
        assertEquals(LIST, Launcher.parseString(Launcher.toString(LIST)));
        assertEquals("", Launcher.toString(List.of()));
    }

    @ParameterizedTest(name = "\"{0}\" -> {1}")
    @CsvSource(
            delimiter = '|',
            value = {
                "''                         | ''",
                "VANILLA                    | ''",
                "vanilla:/a                 | VANILLA /a",
                "Prism:/p:xbox              | PRISM /p",
                "PRISM:/p:VANILLA:/v:       | PRISM /p, VANILLA /v",
                "PRISM:/p:VANILLA:/v:::     | PRISM /p, VANILLA /v",
            })
    void oddPiecesAndLowerCaseNames(String text, String expected) {
        List<Launcher> want = expected.isEmpty()
                ? List.of()
                : java.util.Arrays.stream(expected.split(", "))
                        .map(e -> new Launcher(LauncherType.valueOf(e.split(" ")[0]), Path.of(e.split(" ")[1])))
                        .toList();
        assertEquals(want, Launcher.parseString(text, ":"));
    }

    @Test
    void unknownKindIsAnInvalidArgument() {
        IllegalArgumentException e =
                assertThrows(IllegalArgumentException.class, () -> Launcher.parseString("VANILLA:/a:MULTIMC:/b", ":"));
        assertTrue(e.getMessage().contains("MULTIMC"), e.getMessage());
    }

    @Test
    void displayTexts() {
        Launcher launcher = new Launcher(VANILLA, Path.of("/home/p/.minecraft"));
        assertEquals("Minecraft Launcher at /home/p/.minecraft", launcher.toString());
        assertEquals("Minecraft Launcher", launcher.toShortString());
        assertEquals("Minecraft Launcher from Microsoft Store", XBOX.friendlyName());
    }

    @Test
    void eachKindOwnsItsOwnHandler() {
        assertTrue(XBOX.handler != VANILLA.handler);
        assertEquals("launcher_profiles_microsoft_store.json", XBOX.handler.launcherMarker());
    }
}
