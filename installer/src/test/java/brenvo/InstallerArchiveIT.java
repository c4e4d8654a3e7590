package brenvo;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import brenvo.util.Verifier;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.InvocationTargetException;
import java.net.URI;
import java.net.URLClassLoader;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.jar.JarInputStream;
import java.util.jar.Manifest;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import javax.imageio.ImageIO;
import mjson.Json;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The built installer archive: manifest, entries, resources and libraries. Runs after packaging. */
class InstallerArchiveIT {
    private static final Path JAR = Path.of(System.getProperty("velmora.installerJar", "target/installer.jar"));
    private static ZipFile zip;

    @BeforeAll
    static void open() throws IOException {
        zip = new ZipFile(JAR.toFile());
    }

    @AfterAll
    static void close() throws IOException {
        zip.close();
    }

    private static byte[] read(String name) throws IOException {
        ZipEntry entry = zip.getEntry(name);
        assertNotNull(entry, name + " missing");
        try (InputStream in = zip.getInputStream(entry)) {
            return in.readAllBytes();
        }
    }

    private static String text(String name) throws IOException {
        return new String(read(name), StandardCharsets.UTF_8);
    }

    @Test
    void manifestHasExactlyTheAttributesInOrder() throws IOException {
        assertEquals("""
                Manifest-Version: 1.0\r
                Implementation-Title: VelmoraInstaller\r
                Implementation-Version: 1.0.0\r
                Premain-Class: brenvo.agent.Agent\r
                Main-Class: brenvo.app.App\r
                Multi-Release: true\r
                SplashScreen-Image: installer_images/velmora_modpack_1x.png\r
                \r
                """, text("META-INF/MANIFEST.MF"));
    }

    @Test
    void entriesAreDeflatedWithDirectoriesOfTheirOwn() {
        List<? extends ZipEntry> entries = zip.stream().toList();
        List<String> problems = new ArrayList<>();
        for (ZipEntry entry : entries) {
            String name = entry.getName();
            if (!entry.isDirectory() && entry.getMethod() != ZipEntry.DEFLATED) {
                problems.add("not deflated: " + name);
            }
            int slash = name.lastIndexOf('/', name.length() - 2);
            if (slash > 0 && zip.getEntry(name.substring(0, slash + 1)) == null) {
                problems.add("no directory entry for " + name);
            }
            if (name.startsWith("META-INF/versions/")
                    || name.endsWith("simplelogger.properties")
                    || name.startsWith("junit/")
                    || name.startsWith("org/junit/")
                    || name.startsWith("org/hamcrest/")) {
                problems.add("unexpected " + name);
            }
        }
        assertEquals(List.of(), problems);
    }

    @ParameterizedTest
    @CsvSource({
        "lang/brenvo.properties",
        "default_agent_config.json",
        "natives/windows-x64.dll",
        "natives/windows-Win32.dll",
        "natives/windows-ARM64.dll",
        "unsup/jar",
        "unsup/license",
        "META-INF/LICENSE.txt",
        "META-INF/maven/org.sharegov/mjson/pom.xml",
        "META-INF/maven/org.slf4j/slf4j-api/pom.xml",
        "META-INF/maven/org.slf4j/slf4j-simple/pom.xml",
        "mjson/Json.class",
        "org/slf4j/simple/SimpleServiceProvider.class",
        "com/github/mizosoft/methanol/Methanol.class",
        "com/intellij/uiDesigner/core/GridLayoutManager.class",
        "com/intellij/uiDesigner/core/GridConstraints.class",
        "com/intellij/uiDesigner/core/Spacer.class",
    })
    void holdsEntry(String name) {
        assertNotNull(zip.getEntry(name), name);
    }

    @Test
    void serviceRegistrationsAreMerged() throws IOException {
        assertEquals(
                "org.slf4j.simple.SimpleServiceProvider",
                text("META-INF/services/org.slf4j.spi.SLF4JServiceProvider").strip());
        String decoders = text("META-INF/services/com.github.mizosoft.methanol.BodyDecoder$Factory");
        assertTrue(
                decoders.contains("GzipBodyDecoderFactory") && decoders.contains("DeflateBodyDecoderFactory"),
                decoders);
        assertTrue(text("META-INF/LICENSE.txt").contains("MIT"));
    }

    @Test
    void ownClassesTargetJava21() throws IOException {
        List<String> wrong = new ArrayList<>();
        for (ZipEntry entry : zip.stream().toList()) {
            if (entry.getName().startsWith("brenvo/") && entry.getName().endsWith(".class")) {
                int major = ByteBuffer.wrap(read(entry.getName())).getShort(6);
                if (major != 65) {
                    wrong.add(entry.getName() + " " + major);
                }
            }
        }
        assertEquals(List.of(), wrong);
    }

    @Test
    void languageTableIsTheSourceFile() throws IOException {
        assertArrayEquals(
                Files.readAllBytes(Path.of("src/main/resources/lang/brenvo.properties")),
                read("lang/brenvo.properties"));
    }

    @Test
    void presetAgentConfiguration() throws IOException {
        Json config = Json.read(text("default_agent_config.json"));
        assertEquals("velmora", config.at("installName").asString());
        assertEquals("Velmora", config.at("installDisplayName").asString());
        assertEquals("", config.at("subchannel").asString());
        assertEquals("1.21.8", config.at("mcVersion").asString());
        assertEquals("0.17.2", config.at("loaderVersion").asString());
        assertEquals("", config.at("unsupConfig").asString());
        assertFalse(config.has("workingDir"));
        Set<String> keys = new TreeSet<>(config.asJsonMap().keySet());
        keys.remove("publicKey");
        assertEquals(
                new TreeSet<>(List.of(
                        "installName",
                        "installDisplayName",
                        "subchannel",
                        "mcVersion",
                        "loaderVersion",
                        "updateUriPrefix",
                        "unsupConfig")),
                keys);
        URI update = URI.create(config.at("updateUriPrefix").asString());
        assertEquals(System.getProperty("velmora.updateUriPrefix", update.toString()), update.toString());
        assertEquals("/brenvo/", update.getPath());
        assertTrue(update.getScheme().equals("https") || update.getHost().equals("127.0.0.1"), update.toString());
        if (config.has("publicKey")) {
            assertTrue(Verifier.create(config.at("publicKey").asString()).isPresent());
        }
    }

    @ParameterizedTest
    @CsvSource({
        "installer_images/icon_1x.png, 256",
        "installer_images/icon_2x.png, 512",
        "installer_images/velmora_modpack_1x.png, 256",
        "installer_images/velmora_modpack_2x.png, 512",
        "installer_images/velmora_modpack_4x.png, 1024",
        "profile_icon.png, 280",
    })
    void imagesAreRgbaPngsOfTheirSize(String name, int size) throws IOException {
        ByteBuffer png = ByteBuffer.wrap(read(name));
        assertEquals(0x89504e47, png.getInt(0), "PNG signature");
        assertEquals(size, png.getInt(16), "width");
        assertEquals(size, png.getInt(20), "height");
        assertEquals(8, png.get(24), "bit depth");
        assertEquals(6, png.get(25), "colour type RGBA");
        assertEquals(size, ImageIO.read(new ByteArrayInputStream(read(name))).getWidth());
    }

    @Test
    void packUpdaterIsAnAgentArchiveWithItsLicence() throws IOException {
        try (JarInputStream unsup = new JarInputStream(new ByteArrayInputStream(read("unsup/jar")))) {
            Manifest manifest = unsup.getManifest();
            String main = manifest.getMainAttributes().getValue("Main-Class");
            assertNotNull(main);
            assertEquals(main, manifest.getMainAttributes().getValue("Premain-Class"));
        }
        String licence = text("unsup/license");
        assertTrue(
                licence.contains("GNU LESSER GENERAL PUBLIC LICENSE") && licence.contains("Version 3, 29 June 2007"));
    }

    /** Development builds carry our test double: it honours "client" and exits with the chosen status. */
    @Test
    void packUpdaterTestDoubleRunsAsClient(@TempDir Path dir) throws Exception {
        Path unsup = Files.write(dir.resolve("unsup.jar"), read("unsup/jar"));
        String title;
        try (JarInputStream in = new JarInputStream(Files.newInputStream(unsup))) {
            title = in.getManifest().getMainAttributes().getValue("Implementation-Title");
        }
        assumeTrue(title.contains("test-double"), "the real pack updater is carried");
        String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
        ProcessBuilder run = new ProcessBuilder(java, "-jar", unsup.toString(), "client").directory(dir.toFile());
        run.environment().put("VELMORA_PACK_UPDATER_EXIT", "3");
        assertEquals(
                3,
                run.redirectErrorStream(true)
                        .redirectOutput(dir.resolve("out.txt").toFile())
                        .start()
                        .waitFor());
        assertEquals("client\n", Files.readString(dir.resolve("pack-updater-double.log")));
    }

    /** Inside the archive, the running archive is found, and a fresh copy of it is what runs. */
    @Test
    void locatesAndCopiesItselfFromTheArchive(@TempDir Path dir) throws Exception {
        Path copy = Files.copy(JAR, dir.resolve("installer.jar"));
        try (URLClassLoader loader =
                new URLClassLoader(new java.net.URL[] {copy.toUri().toURL()}, ClassLoader.getPlatformClassLoader())) {
            Class<?> selfJar = loader.loadClass("brenvo.util.SelfJarUtil");
            assertEquals(copy, call(selfJar, "getThisJarPath", new Class<?>[0]));
            ProcessBuilder builder = (ProcessBuilder) call(
                    selfJar,
                    "copyAndRunSelf",
                    new Class<?>[] {String.class, String[].class},
                    "brenvo-updater.jar",
                    new String[] {"--update"});
            Path updater = dir.resolve("brenvo-updater.jar");
            assertArrayEquals(Files.readAllBytes(copy), Files.readAllBytes(updater));
            List<String> command = builder.command();
            assertEquals(List.of("-jar", updater.toString(), "--update"), command.subList(1, command.size()));
        }
    }

    private static Object call(Class<?> type, String method, Class<?>[] parameters, Object... args) throws Exception {
        try {
            return type.getMethod(method, parameters).invoke(null, args);
        } catch (InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }
}
