package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Optional;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.jar.Attributes;
import java.util.jar.JarEntry;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * The built archive's splash picture, seen by a probe agent in real JVMs on an X display:
 * shown from the first moment when the archive is started with {@code -jar} (installer and
 * updater mode) and closed by the toolkit when the first window opens, or by the application
 * in a run that opens none; never shown in the game's JVM, where the archive is only an agent.
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class SplashScreenIT {
    private static final Path JAR = Path.of(System.getProperty("velmora.installerJar", "target/installer.jar"));
    private static final Path SCREENSHOTS = Path.of(System.getProperty("velmora.screenshots", "target/screenshots"));
    private static final String JAVA =
            Path.of(System.getProperty("java.home"), "bin", "java").toString();
    private static final String PICTURE = "/installer_images/velmora_modpack_1x.png";

    @TempDir
    static Path dir;

    private static Path probe;
    private static Path home;

    @BeforeAll
    static void probeAndHome() throws IOException {
        String display = System.getenv("DISPLAY");
        if (display == null || display.isEmpty()) {
            if (Boolean.getBoolean("velmora.requireDisplay")) {
                fail("No display for the splash tests: run Maven under scripts/with-display.sh");
            }
            Assumptions.abort("No display: splash tests skipped");
        }
        probe = dir.resolve("probe.jar");
        Manifest manifest = new Manifest();
        manifest.getMainAttributes().put(Attributes.Name.MANIFEST_VERSION, "1.0");
        manifest.getMainAttributes().put(new Attributes.Name("Premain-Class"), SplashProbe.class.getName());
        String entry = SplashProbe.class.getName().replace('.', '/') + ".class";
        try (OutputStream file = Files.newOutputStream(probe);
                JarOutputStream jar = new JarOutputStream(file, manifest);
                InputStream in = SplashProbe.class.getClassLoader().getResourceAsStream(entry)) {
            jar.putNextEntry(new JarEntry(entry));
            in.transferTo(jar);
        }
        // One official launcher root, so the window of the mode opens without a question.
        home = dir.resolve("home");
        Files.createDirectories(home.resolve(".minecraft"));
        Files.writeString(home.resolve(".minecraft/launcher_profiles.json"), "{\"profiles\":{}}");
    }

    private static String run(List<String> command) throws Exception {
        Path out = Files.createTempFile(dir, "out", ".txt");
        Path err = Files.createTempFile(dir, "err", ".txt");
        Process process = new ProcessBuilder(command)
                .directory(dir.toFile())
                .redirectOutput(out.toFile())
                .redirectError(err.toFile())
                .start();
        if (!process.waitFor(90, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            fail("the JVM did not end: " + command + "\n" + Files.readString(err, StandardCharsets.UTF_8));
        }
        return Files.readString(out, StandardCharsets.UTF_8) + Files.readString(err, StandardCharsets.UTF_8);
    }

    @Test
    void installerAndUpdaterShowThePictureUntilTheirWindowOpens() throws Exception {
        BufferedImage picture = ImageIO.read(SplashScreenIT.class.getResource(PICTURE));
        for (String mode : List.of("installer", "updater")) {
            Path shot = SCREENSHOTS.resolve("splash-" + mode + ".png");
            Files.createDirectories(SCREENSHOTS);
            Files.deleteIfExists(shot);
            List<String> command = new ArrayList<>(List.of(
                    JAVA,
                    "-javaagent:" + probe + "=" + shot,
                    "-Duser.home=" + home,
                    "-Dbrenvo.updateUrl=http://127.0.0.1:9/brenvo/",
                    "-jar",
                    JAR.toString()));
            if (mode.equals("updater")) {
                command.add("--update");
            }
            String output = run(command);
            assertTrue(
                    output.contains("splash: shown " + picture.getWidth() + "x" + picture.getHeight()),
                    mode + ":\n" + output);
            assertTrue(output.contains("window opened; splash: closed"), mode + ":\n" + output);
            assertTrue(looksLikeThePicture(ImageIO.read(shot.toFile())), mode + ": the screen shows no picture");
        }
    }

    @Test
    void aRunWithoutWindowTakesThePictureDown() throws Exception {
        String output = run(
                List.of(JAVA, "-javaagent:" + probe + "=-", "-Duser.home=" + home, "-jar", JAR.toString(), "--status"));
        assertTrue(output.contains("splash: shown"), output);
        assertTrue(output.contains("at exit; splash: closed"), output);
    }

    /** The screen under the splash holds many colours, not one blank fill. */
    private static boolean looksLikeThePicture(BufferedImage shot) {
        Set<Integer> colours = new HashSet<>();
        for (int y = 0; y < shot.getHeight(); y += 4) {
            for (int x = 0; x < shot.getWidth(); x += 4) {
                colours.add(shot.getRGB(x, y));
            }
        }
        return colours.size() > 16;
    }

    @Test
    void theGameWithTheArchiveAsItsAgentShowsNoPicture() throws Exception {
        // The update service answers nothing, so the agent ends the game after the probe has looked.
        AgentConfig config = new AgentConfig(
                "velmora",
                Optional.of("Velmora"),
                "stable",
                new SubchannelInfo("1.21.8", "0.17.2", "http://127.0.0.1:9/brenvo/", "", Optional.empty()),
                Optional.empty());
        Path game = Files.createDirectories(dir.resolve("game"));
        String output = run(List.of(
                JAVA,
                "-javaagent:" + probe + "=-",
                "-javaagent:" + JAR + "=" + config.toBase64(),
                "-cp",
                game.toString(),
                "standin.Game"));
        assertTrue(output.contains("splash: none"), output);
        assertEquals(-1, output.indexOf("splash: shown"), output);
    }
}
