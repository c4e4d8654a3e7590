package brenvo.installer;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.installer.prism.PrismLauncherHandler;
import brenvo.installer.vanilla.VanillaLauncherHandler;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import velmora.common.AtomicFiles;

/**
 * A child JVM installs in a loop and is killed at random moments; whatever it
 * leaves behind must be whole: every profiles file, version document and
 * component list reads as complete JSON, the one from before or the one after.
 *
 * <p>The moments of the kills come from a seeded generator. The seed is printed with the
 * test's figures; {@code -Dvelmora.killSeed=<seed>} rolls the same moments again, so a torn
 * write once found can be looked at again.
 */
@Timeout(180)
class KillDuringInstallTest {
    /** Kills in all, unless the time budget runs out first. */
    private static final int MAX_KILLS = 300;

    private static final int MIN_KILLS = 20;
    private static final long BUDGET_NANOS = TimeUnit.SECONDS.toNanos(50);
    /** Long enough for a few rounds of both installs once warm, so kills land in every step. */
    private static final int KILL_WINDOW_MILLIS = 600;

    private static final int CHILDREN_AHEAD = 2;
    private static final String SEED_PROPERTY = "velmora.killSeed";
    private static final String INITIAL_PROFILES = "{\"profiles\":{\"theirs\":{\"name\":\"Theirs\"}},\"version\":3}";

    @TempDir
    Path dir;

    @Test
    void killedMidInstallLeavesOnlyWholeDocuments() throws Exception {
        Path vanillaRoot = Files.createDirectories(dir.resolve("minecraft"));
        Path prismRoot = Files.createDirectories(dir.resolve("prism/instances")).getParent();
        Files.writeString(vanillaRoot.resolve("launcher_profiles.json"), INITIAL_PROFILES);
        long seed = seed();
        System.out.printf("kill test: seed %d (run again with -D%s=%d)%n", seed, SEED_PROPERTY, seed);
        Random random = new Random(seed);
        long end = System.nanoTime() + BUDGET_NANOS;
        int kills = 0;
        int checked = 0;
        // Children warm up ahead of time, two at once, while the current one installs.
        java.util.ArrayDeque<Process> waiting = new java.util.ArrayDeque<>();
        int started = 0;
        for (; started < CHILDREN_AHEAD; started++) {
            waiting.add(startChild(vanillaRoot, prismRoot, dir.resolve("scratch-" + started)));
        }
        while (kills < MAX_KILLS && (System.nanoTime() < end || kills < MIN_KILLS)) {
            Process child = waiting.poll();
            try {
                BufferedReader out = lines(child);
                assertEquals("ready", out.readLine(), "the child did not start");
                child.getOutputStream().write('\n');
                child.getOutputStream().flush();
                waiting.add(startChild(vanillaRoot, prismRoot, dir.resolve("scratch-" + started++)));
                Thread.sleep(random.nextInt(KILL_WINDOW_MILLIS));
            } finally {
                child.destroyForcibly();
                assertTrue(child.waitFor(30, TimeUnit.SECONDS));
            }
            kills++;
            try {
                checked += checkWhole(vanillaRoot, prismRoot);
            } catch (AssertionError torn) {
                throw new AssertionError(
                        "after kill " + kills + " with -D" + SEED_PROPERTY + "=" + seed + ": " + torn.getMessage(),
                        torn);
            }
        }
        for (Process spare : waiting) {
            spare.destroyForcibly();
            spare.waitFor(30, TimeUnit.SECONDS);
        }
        System.out.printf("kill test: %d kills, %d documents checked, seed %d%n", kills, checked, seed);
        assertTrue(checked > kills, "no kill came after a first install");
        installBothGameVersionsAndFindNoLeftovers(vanillaRoot, prismRoot);
    }

    /** The next whole installation removes every temporary file that the killed ones left. */
    private void installBothGameVersionsAndFindNoLeftovers(Path vanillaRoot, Path prismRoot) throws Exception {
        try (HeadlessApp app = HeadlessApp.inNewWorld(dir.resolve("scratch-last"))) {
            for (String game : List.of("1.21.8", "1.21.7")) {
                var config = InstallFixtures.config(app, game, java.util.Optional.of("Velmora"));
                new VanillaLauncherHandler("launcher_profiles.json")
                        .install(config, vanillaRoot, app)
                        .get();
                new PrismLauncherHandler().install(config, prismRoot, app).get();
            }
        }
        checkWhole(vanillaRoot, prismRoot);
        for (Path root : List.of(vanillaRoot, prismRoot)) {
            try (Stream<Path> walk = Files.walk(root)) {
                List<String> leftovers = walk.map(p -> p.getFileName().toString())
                        .filter(name -> name.startsWith(".") && name.endsWith(".tmp"))
                        .toList();
                assertEquals(List.of(), leftovers, "temporary files left in " + root);
            }
        }
    }

    /** The given seed, or a new one. */
    private static long seed() {
        String given = System.getProperty(SEED_PROPERTY, "").strip();
        return given.isEmpty() ? new SecureRandom().nextLong() : Long.parseLong(given);
    }

    private Process startChild(Path vanillaRoot, Path prismRoot, Path scratch) throws IOException {
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        String classPath = System.getProperty("surefire.test.class.path", System.getProperty("java.class.path"));
        return new ProcessBuilder(
                        java,
                        "-XX:TieredStopAtLevel=1",
                        "-XX:+UseSerialGC",
                        "-Xshare:auto",
                        "-Dorg.slf4j.simpleLogger.defaultLogLevel=warn",
                        // A killed child removes nothing: its update service publishes into the test's folder.
                        "-Dvelmora.testkit.updateDir=" + scratch.resolveSibling(scratch.getFileName() + "-update"),
                        "-cp",
                        classPath,
                        InstallLoopChild.class.getName(),
                        vanillaRoot.toString(),
                        prismRoot.toString(),
                        scratch.toString())
                .redirectError(ProcessBuilder.Redirect.DISCARD)
                .start();
    }

    private static BufferedReader lines(Process child) {
        return new BufferedReader(new InputStreamReader(child.getInputStream(), StandardCharsets.UTF_8));
    }

    /** Checks every document the installs write; answers how many there were. */
    private static int checkWhole(Path vanillaRoot, Path prismRoot) throws IOException {
        int checked = 0;
        String profiles = Files.readString(vanillaRoot.resolve("launcher_profiles.json"));
        if (!profiles.equals(INITIAL_PROFILES)) {
            Json document = strictJson(profiles, "launcher_profiles.json");
            assertEquals(
                    "Theirs", document.at("profiles").at("theirs").at("name").asString());
            assertTrue(document.at("profiles").at("velmora").at("lastVersionId").isString(), profiles);
        }
        checked++;
        Path backup = vanillaRoot.resolve("launcher_profiles.json" + AtomicFiles.BACKUP_SUFFIX);
        if (Files.exists(backup)) {
            assertEquals(INITIAL_PROFILES, Files.readString(backup), "the first backup is the player's original");
        }
        for (Path file : documents(vanillaRoot.resolve("versions"), ".json")) {
            Json version = strictJson(Files.readString(file), file.toString());
            assertEquals(
                    file.getFileName().toString().replace(".json", ""),
                    version.at("id").asString());
            assertEquals(3, version.at("arguments").at("jvm").asList().size());
            checked++;
        }
        Path instance = prismRoot.resolve("instances/velmora");
        for (Path file : List.of(instance.resolve("mmc-pack.json"), instance.resolve("patches/velmora.brenvo.json"))) {
            if (Files.exists(file)) {
                Json json = strictJson(Files.readString(file), file.toString());
                assertTrue(json.has("formatVersion"), file.toString());
                checked++;
            }
        }
        Path cfg = instance.resolve("instance.cfg");
        if (Files.exists(cfg)) {
            assertTrue(Files.readString(cfg).endsWith("iconKey=Velmora"), "instance.cfg is whole");
            checked++;
        }
        return checked;
    }

    private static List<Path> documents(Path dir, String suffix) throws IOException {
        if (!Files.isDirectory(dir)) {
            return List.of();
        }
        try (Stream<Path> walk = Files.walk(dir)) {
            return new ArrayList<>(walk.filter(p -> p.getFileName().toString().endsWith(suffix))
                    .filter(p -> !p.getFileName().toString().startsWith("."))
                    .toList());
        }
    }

    /** Complete JSON: it parses, and nothing follows the one value (the reader alone would allow a tail). */
    private static Json strictJson(String text, String what) {
        Json json = Json.read(text);
        assertEquals(json, Json.read(json.toString()), what);
        assertTrue(text.endsWith("}"), what + " ends early: " + text);
        assertEquals(text.length(), json.toString().length(), what + " has more than one value: " + text);
        return json;
    }
}
