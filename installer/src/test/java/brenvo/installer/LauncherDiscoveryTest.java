package brenvo.installer;

import static brenvo.installer.LauncherType.PRISM;
import static brenvo.installer.LauncherType.VANILLA;
import static brenvo.installer.LauncherType.XBOX;
import static org.junit.jupiter.api.Assertions.assertEquals;

import brenvo.util.OperatingSystem;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class LauncherDiscoveryTest {
    private static final String PROFILES = "launcher_profiles.json";
    private static final String STORE_PROFILES = "launcher_profiles_microsoft_store.json";

    @TempDir
    Path home;

    /** Candidate roots per system, relative to the sandbox home ("APPDATA/..." when APPDATA is set). */
    static Stream<Arguments> candidateTables() {
        return Stream.of(
                Arguments.of(OperatingSystem.WINDOWS, true, XBOX, List.of("APPDATA/.minecraft")),
                Arguments.of(OperatingSystem.WINDOWS, false, VANILLA, List.of(".minecraft")),
                Arguments.of(
                        OperatingSystem.WINDOWS,
                        true,
                        PRISM,
                        List.of("APPDATA/PrismLauncher", "scoop/persist/prismlauncher")),
                Arguments.of(OperatingSystem.WINDOWS, false, PRISM, List.of("scoop/persist/prismlauncher")),
                Arguments.of(OperatingSystem.MACOS, false, VANILLA, List.of("Library/Application Support/minecraft")),
                Arguments.of(OperatingSystem.MACOS, false, PRISM, List.of("Library/Application Support/PrismLauncher")),
                Arguments.of(
                        OperatingSystem.LINUX,
                        false,
                        XBOX,
                        List.of(".minecraft", ".var/app/com.mojang.Minecraft/.minecraft")),
                Arguments.of(
                        OperatingSystem.LINUX,
                        false,
                        PRISM,
                        List.of(
                                ".local/share/PrismLauncher",
                                ".var/app/org.prismlauncher.PrismLauncher/data/PrismLauncher")));
    }

    @ParameterizedTest(name = "{0} appdata={1} {2}")
    @MethodSource("candidateTables")
    void candidatesFollowTheSystemsTable(
            OperatingSystem os, boolean appDataSet, LauncherType type, List<String> expected) {
        HostEnvironment env = environment(os, appDataSet);
        List<Path> expectedPaths = expected.stream()
                .map(p -> p.startsWith("APPDATA/")
                        ? home.resolve("appdata").resolve(p.substring("APPDATA/".length()))
                        : home.resolve(p))
                .toList();
        assertEquals(expectedPaths, type.handler.potentialLauncherPaths(env));
    }

    /** A sandbox home, what is placed in it, and what discovery finds, in order. */
    record Scenario(
            String name,
            OperatingSystem os,
            boolean appDataSet,
            List<String> files,
            List<String> dirs,
            List<String> found) {
        @Override
        public String toString() {
            return name;
        }
    }

    static Stream<Scenario> scenarios() {
        return Stream.of(
                new Scenario(
                        "both profiles files give XBOX then VANILLA",
                        OperatingSystem.LINUX,
                        false,
                        List.of(".minecraft/" + PROFILES, ".minecraft/" + STORE_PROFILES),
                        List.of(),
                        List.of("XBOX .minecraft", "VANILLA .minecraft")),
                new Scenario(
                        "linux: flatpak game directory and both Prism places",
                        OperatingSystem.LINUX,
                        false,
                        List.of(".var/app/com.mojang.Minecraft/.minecraft/" + PROFILES),
                        List.of(
                                ".local/share/PrismLauncher/instances",
                                ".var/app/org.prismlauncher.PrismLauncher/data/PrismLauncher/instances"),
                        List.of(
                                "VANILLA .var/app/com.mojang.Minecraft/.minecraft",
                                "PRISM .local/share/PrismLauncher",
                                "PRISM .var/app/org.prismlauncher.PrismLauncher/data/PrismLauncher")),
                new Scenario(
                        "a file named instances does not count",
                        OperatingSystem.LINUX,
                        false,
                        List.of(".local/share/PrismLauncher/instances"),
                        List.of(),
                        List.of()),
                new Scenario(
                        "a game directory without a profiles file does not count",
                        OperatingSystem.LINUX,
                        false,
                        List.of(".minecraft/options.txt"),
                        List.of(".minecraft/versions"),
                        List.of()),
                new Scenario(
                        "a directory named like the profiles file does not count",
                        OperatingSystem.LINUX,
                        false,
                        List.of(),
                        List.of(".minecraft/" + PROFILES),
                        List.of()),
                new Scenario(
                        "windows with APPDATA",
                        OperatingSystem.WINDOWS,
                        true,
                        List.of("appdata/.minecraft/" + PROFILES, ".minecraft/" + PROFILES),
                        List.of("appdata/PrismLauncher/instances", "scoop/persist/prismlauncher/instances"),
                        List.of(
                                "VANILLA appdata/.minecraft",
                                "PRISM appdata/PrismLauncher",
                                "PRISM scoop/persist/prismlauncher")),
                new Scenario(
                        "windows without APPDATA looks in the home only",
                        OperatingSystem.WINDOWS,
                        false,
                        List.of("appdata/.minecraft/" + PROFILES, ".minecraft/" + STORE_PROFILES),
                        List.of("appdata/PrismLauncher/instances", "scoop/persist/prismlauncher/instances"),
                        List.of("XBOX .minecraft", "PRISM scoop/persist/prismlauncher")),
                new Scenario(
                        "macos",
                        OperatingSystem.MACOS,
                        false,
                        List.of("Library/Application Support/minecraft/" + PROFILES),
                        List.of("Library/Application Support/PrismLauncher/instances"),
                        List.of(
                                "VANILLA Library/Application Support/minecraft",
                                "PRISM Library/Application Support/PrismLauncher")),
                new Scenario("nothing installed", OperatingSystem.MACOS, false, List.of(), List.of(), List.of()));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("scenarios")
    void discoveryFindsWhatTheSandboxHolds(Scenario scenario) throws IOException {
        for (String dir : scenario.dirs()) {
            Files.createDirectories(home.resolve(dir));
        }
        for (String file : scenario.files()) {
            Files.createDirectories(home.resolve(file).getParent());
            Files.writeString(home.resolve(file), "{}");
        }
        List<Launcher> expected = scenario.found().stream()
                .map(entry -> {
                    String[] parts = entry.split(" ", 2);
                    return new Launcher(LauncherType.valueOf(parts[0]), home.resolve(parts[1]));
                })
                .toList();
        assertEquals(expected, LauncherHandler.getLaunchers(environment(scenario.os(), scenario.appDataSet())));
    }

    @Test
    void directoryLookupClimbsFromAPrismInstanceToTheDataDirectory() throws IOException {
        Path prism = home.resolve("PrismLauncher");
        Path gameDir = Files.createDirectories(prism.resolve("instances/velmora/.minecraft"));
        assertEquals(List.of(new Launcher(PRISM, prism)), LauncherHandler.getLaunchersForDirectory(gameDir));
    }

    @Test
    void directoryLookupStopsAtTheNearestDirectoryWithALauncher() throws IOException {
        Path game = Files.createDirectories(home.resolve(".minecraft"));
        Files.writeString(game.resolve(STORE_PROFILES), "{}");
        Files.writeString(game.resolve(PROFILES), "{}");
        // A Prism data directory further up is not reached.
        Files.createDirectories(home.resolve("instances"));
        assertEquals(
                List.of(new Launcher(XBOX, game), new Launcher(VANILLA, game)),
                LauncherHandler.getLaunchersForDirectory(game));
    }

    @Test
    void directoryLookupWithNoLauncherAboveFindsNothing() throws IOException {
        Path dir = Files.createDirectories(home.resolve("a/b/c"));
        assertEquals(List.of(), LauncherHandler.getLaunchersForDirectory(dir));
    }

    private HostEnvironment environment(OperatingSystem os, boolean appDataSet) {
        return new HostEnvironment(os, home, appDataSet ? Optional.of(home.resolve("appdata")) : Optional.empty());
    }
}
