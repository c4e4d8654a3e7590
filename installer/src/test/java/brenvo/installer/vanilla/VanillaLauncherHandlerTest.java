package brenvo.installer.vanilla;

import static brenvo.installer.InstallFixtures.assertTasksBalanced;
import static brenvo.installer.InstallFixtures.config;
import static brenvo.installer.InstallFixtures.failureOf;
import static brenvo.installer.InstallFixtures.readJson;
import static brenvo.installer.InstallFixtures.snapshot;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.installer.HeadlessApp;
import brenvo.installer.InstallFixtures;
import brenvo.model.AgentConfig;
import brenvo.util.IconUtil;
import brenvo.util.LosslessJson;
import java.io.RandomAccessFile;
import java.nio.ByteBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletableFuture;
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
import velmora.common.AtomicFiles;
import velmora.testkit.fabric.FabricMetaService;

@Timeout(60)
class VanillaLauncherHandlerTest {
    private static final String PROFILES = "launcher_profiles.json";
    private static final String VERSION_ID = "velmora-0.17.2-1.21.8";
    private static final String OTHER_KEYS = "{\"settings\":{\"locale\":\"en-us\"},\"version\":3,";

    @TempDir
    Path root;

    @TempDir
    Path scratch;

    private HeadlessApp app;
    private final VanillaLauncherHandler handler = new VanillaLauncherHandler(PROFILES);

    @BeforeEach
    void startWorld() throws Exception {
        app = HeadlessApp.inNewWorld(scratch);
        Files.writeString(root.resolve(PROFILES), OTHER_KEYS + "\"profiles\":{\"other\":{\"name\":\"Theirs\"}}}");
    }

    @AfterEach
    void stopWorld() {
        app.close();
    }

    private CompletableFuture<Void> install(AgentConfig config) {
        return handler.install(config, root, app);
    }

    private Path reserved() {
        return root.resolve("velmora-reserved/velmora");
    }

    private Json versionDocument(String versionId) throws Exception {
        return readJson(root.resolve("versions").resolve(versionId).resolve(versionId + ".json"));
    }

    @Test
    void aFirstInstallWritesEveryFileAndAddsTheProfile() throws Exception {
        String before = Files.readString(root.resolve(PROFILES));
        InstallFixtures.await(install(config(app)));

        assertEquals("the newest agent archive", Files.readString(reserved().resolve("brenvo.jar")));
        assertArrayEquals(HeadlessApp.UNSUP_JAR, Files.readAllBytes(reserved().resolve("unsup.jar")));
        assertArrayEquals(
                HeadlessApp.UNSUP_LICENSE, Files.readAllBytes(reserved().resolve("unsup_license.txt")));
        assertTrue(Files.readString(reserved().resolve("unsup.ini")).startsWith("version=1\n\n[flavors]\nplatform="));

        Path versionDir = root.resolve("versions").resolve(VERSION_ID);
        assertEquals(0, Files.size(versionDir.resolve(VERSION_ID + ".jar")));
        Json version = versionDocument(VERSION_ID);
        assertEquals(VERSION_ID, version.at("id").asString());
        assertEquals("1.21.8", version.at("inheritsFrom").asString());
        List<Object> jvm = version.at("arguments").at("jvm").asList();
        assertEquals(3, jvm.size());
        assertEquals("-Dfabric.modsFolder=" + reserved().resolve("mods").toAbsolutePath(), jvm.get(1));
        String agentOption = (String) jvm.get(2);
        String prefix = "-javaagent:" + reserved().resolve("brenvo.jar") + "=";
        assertTrue(agentOption.startsWith(prefix), agentOption);
        // The installation records the sequence of the agent descriptor it installed from.
        assertEquals(
                config(app).withAgentSequence(app.update().agentSequence()),
                AgentConfig.parseB64(agentOption.substring(prefix.length())));

        Json document = readJson(root.resolve(PROFILES));
        assertEquals(3, document.at("version").asInteger());
        assertEquals("en-us", document.at("settings").at("locale").asString());
        assertEquals("Theirs", document.at("profiles").at("other").at("name").asString());
        Json profile = document.at("profiles").at("velmora");
        assertEquals(
                Map.of(
                        "name",
                        "Velmora",
                        "type",
                        "custom",
                        "lastUsed",
                        "1970-01-01T00:00:00Z",
                        "icon",
                        IconUtil.getProfileIcon(),
                        "lastVersionId",
                        VERSION_ID),
                Map.of(
                        "name",
                        profile.at("name").asString(),
                        "type",
                        profile.at("type").asString(),
                        "lastUsed",
                        profile.at("lastUsed").asString(),
                        "icon",
                        profile.at("icon").asString(),
                        "lastVersionId",
                        profile.at("lastVersionId").asString()));
        assertTrue(
                profile.at("created").asString().matches("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.(\\d{3})+)?Z"),
                profile.at("created").asString());
        assertFalse(Files.readString(root.resolve(PROFILES)).contains("\n"), "written compactly");
        assertEquals(before, Files.readString(root.resolve(PROFILES + AtomicFiles.BACKUP_SUFFIX)));

        assertTasksBalanced(app, "installer.vanilla.task.installing", 6);
        assertEquals(
                List.of(
                        "installer.vanilla.task.launcherclose",
                        "installer.vanilla.task.brenvo",
                        "installer.vanilla.task.unsup",
                        "installer.vanilla.task.version.download",
                        "installer.vanilla.task.version.install",
                        "installer.vanilla.task.profile"),
                app.events().stream()
                        .filter(e -> e.startsWith("close "))
                        .map(e -> e.substring(6))
                        .filter(k -> !k.endsWith("installing"))
                        .toList());
    }

    @Test
    void installingAgainKeepsTheProfileAndTheDummyArchive() throws Exception {
        InstallFixtures.await(install(config(app)));
        Json first = readJson(root.resolve(PROFILES)).at("profiles").at("velmora");
        Path dummy = root.resolve("versions").resolve(VERSION_ID).resolve(VERSION_ID + ".jar");
        Files.writeString(dummy, "launcher's own content");
        String afterFirst = Files.readString(root.resolve(PROFILES));

        // A renamed pack on a newer game version: a new version directory, the same profile.
        InstallFixtures.await(install(config(app, "1.21.9", Optional.of("Renamed"))));
        InstallFixtures.await(install(config(app, "1.21.9", Optional.of("Renamed"))));

        Json again = readJson(root.resolve(PROFILES)).at("profiles").at("velmora");
        assertEquals(first.dup().set("lastVersionId", "velmora-0.17.2-1.21.9"), again);
        assertEquals("launcher's own content", Files.readString(dummy));
        assertTrue(Files.exists(root.resolve("versions/velmora-0.17.2-1.21.9/velmora-0.17.2-1.21.9.json")));
        assertEquals(VERSION_ID, versionDocument(VERSION_ID).at("id").asString(), "the old version stays");
        assertFalse(afterFirst.isEmpty());
    }

    @Test
    void theFirstBackupKeepsThePlayersOriginalThroughLaterInstalls() throws Exception {
        byte[] original = Files.readAllBytes(root.resolve(PROFILES));
        for (String game : List.of("1.21.8", "1.21.9", "1.21.8")) {
            InstallFixtures.await(install(config(app, game, Optional.of("Velmora"))));
            assertArrayEquals(
                    original,
                    Files.readAllBytes(root.resolve(PROFILES + AtomicFiles.BACKUP_SUFFIX)),
                    "after installing " + game);
        }
    }

    /**
     * Values mjson alone would change: numbers beyond a double or a long, exponents it would
     * spell out, escaped lone surrogates. Each must come back in the same words.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', quoteCharacter = '\'', textBlock = """
            beyond a double          | "big":1e400
            a negative one           | "small":-1E-400
            beyond a long            | "huge":-123456789012345678901234567890
            19 digits beyond a long  | "n":9999999999999999999
            an exponent              | "e":1e5
            digits a double drops    | "pi":3.14159265358979323846264338327950288
            a lone high surrogate    | "s":"a\\ud800b"
            a lone low surrogate     | "\\udc00":"key"
            a pair                   | "smile":"\\ud83d\\ude00"
            """)
    void thePlayersValuesAreWrittenBackExactly(String name, String member) throws Exception {
        Files.writeString(root.resolve(PROFILES), "{\"profiles\":{\"other\":{" + member + "}}}");
        InstallFixtures.await(install(config(app)));
        byte[] written = Files.readAllBytes(root.resolve(PROFILES));
        String text = StandardCharsets.UTF_8
                .newDecoder()
                .decode(ByteBuffer.wrap(written))
                .toString();
        String expected = member.replace("\\ud83d\\ude00", "\ud83d\ude00");
        assertTrue(text.contains(expected), text);
        assertFalse(text.contains("Infinity") || text.contains("?"), text);
        // Whole JSON that a strict reader takes (mjson itself cannot read a 19-digit number beyond a long).
        Json reread = LosslessJson.parse(text, PROFILES);
        assertEquals(
                VERSION_ID,
                reread.at("profiles").at("velmora").at("lastVersionId").asString());
    }

    @Test
    void theLoaderProfilesValuesReachTheVersionDocumentExactly() throws Exception {
        String profile = FabricMetaService.profile("1.21.8", "0.17.2");
        String extra = "\"x-weight\":1e400,\"x-big\":12345678901234567890123,\"x-name\":\"a\\ud800\",";
        app.fabric().putProfile("1.21.8", "0.17.2", "{" + extra + profile.substring(1));
        InstallFixtures.await(install(config(app)));
        String written =
                Files.readString(root.resolve("versions").resolve(VERSION_ID).resolve(VERSION_ID + ".json"));
        for (String member : extra.split(",")) {
            assertTrue(written.contains(member), member + " in " + written);
        }
    }

    @Test
    void aByteOrderMarkIsAcceptedAndKept() throws Exception {
        byte[] bom = {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF};
        Files.write(root.resolve(PROFILES), concat(bom, "{\"profiles\":{}}".getBytes(StandardCharsets.UTF_8)));
        InstallFixtures.await(install(config(app)));
        byte[] written = Files.readAllBytes(root.resolve(PROFILES));
        assertArrayEquals(bom, Arrays.copyOf(written, 3));
        String text = new String(written, 3, written.length - 3, StandardCharsets.UTF_8);
        assertEquals(
                VERSION_ID,
                Json.read(text).at("profiles").at("velmora").at("lastVersionId").asString());
    }

    private static byte[] concat(byte[] a, byte[] b) {
        byte[] both = Arrays.copyOf(a, a.length + b.length);
        System.arraycopy(b, 0, both, a.length, b.length);
        return both;
    }

    /** Documents that cannot be carried through: refused with the file and the place, and left as they were. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', quoteCharacter = '\'', textBlock = """
            a key twice                | {"profiles":{},"profiles":{"a":{}}}      | the key "profiles" appears twice in one object | line 1, column 16
            a key twice, deeper        | '{"profiles":{"a":{},\\n  "a":{}}}'       | the key "a" appears twice in one object        | line 2, column 3
            the same key spelt twice   | {"profiles":{"a":1,"\\u0061":2}}         | the key "a" appears twice in one object        | line 1, column 20
            not UTF-8                  | BAD_UTF8                                 | is not UTF-8 text                              | byte offset 14
            larger than 64 MiB         | HUGE                                     | more than the 64 MiB                           | 67108865 bytes
            """)
    void aDocumentThatCannotBeCarriedThroughIsRefusedAndLeftAsItWas(
            String name, String document, String why, String where) throws Exception {
        Path profiles = root.resolve(PROFILES);
        switch (document) {
            case "BAD_UTF8" ->
                Files.write(profiles, concat("{\"profiles\":{\"".getBytes(StandardCharsets.UTF_8), new byte[] {
                    (byte) 0xC3, '"', ':', '1', '}', '}'
                }));
            case "HUGE" -> {
                // A sparse file: the size alone must make the decision, nothing is read.
                try (RandomAccessFile file = new RandomAccessFile(profiles.toFile(), "rw")) {
                    file.setLength(64L * 1024 * 1024 + 1);
                }
            }
            default -> Files.writeString(profiles, document.replace("\\n", "\n"));
        }
        Map<String, String> before = document.equals("HUGE") ? Map.of() : snapshot(root);
        long sizeBefore = Files.size(profiles);

        Throwable failure = failureOf(install(config(app)));

        assertEquals("Failed to create launcher profile", failure.getMessage());
        String message = failure.getCause().getMessage();
        assertTrue(message.startsWith(profiles.toString()), message);
        assertTrue(message.contains(why), message);
        assertTrue(message.contains(where), message);
        assertTrue(message.contains("; the file was left as it is"), message);
        assertEquals(sizeBefore, Files.size(profiles));
        assertFalse(Files.exists(root.resolve(PROFILES + AtomicFiles.BACKUP_SUFFIX)));
        if (!document.equals("HUGE")) {
            Map<String, String> after = snapshot(root);
            after.keySet().removeIf(file -> !file.equals(PROFILES));
            assertEquals(before.get(PROFILES), after.get(PROFILES));
        }
    }

    @Test
    @DisabledOnOs(OS.WINDOWS)
    void aProfilesFileThatIsALinkIsWrittenThroughToItsTarget() throws Exception {
        Path shared = Files.createDirectories(scratch.resolve("shared"));
        Path target = shared.resolve("profiles-of-both-launchers.json");
        Files.writeString(target, "{\"profiles\":{\"other\":{\"name\":\"Theirs\"}}}");
        Path link = root.resolve(PROFILES);
        Files.delete(link);
        Files.createSymbolicLink(link, root.relativize(target));

        InstallFixtures.await(install(config(app)));

        assertTrue(Files.isSymbolicLink(link), "the link stays a link");
        assertEquals(root.relativize(target), Files.readSymbolicLink(link));
        Json written = readJson(target);
        assertEquals(
                VERSION_ID,
                written.at("profiles").at("velmora").at("lastVersionId").asString());
        assertEquals("Theirs", written.at("profiles").at("other").at("name").asString());
        assertEquals(
                "{\"profiles\":{\"other\":{\"name\":\"Theirs\"}}}",
                Files.readString(root.resolve(PROFILES + AtomicFiles.BACKUP_SUFFIX)));
        try (var left = Files.list(shared)) {
            assertEquals(List.of(target), left.toList(), "no temporary file stays beside the target");
        }
    }

    @Test
    @DisabledOnOs(OS.WINDOWS)
    void aReadOnlyProfilesFileIsRefusedWithWhatToDo() throws Exception {
        Path profiles = root.resolve(PROFILES);
        Files.setPosixFilePermissions(profiles, PosixFilePermissions.fromString("r--r--r--"));
        Map<String, String> before = snapshot(root);

        Throwable failure = failureOf(install(config(app)));

        assertEquals("Failed to create launcher profile", failure.getMessage());
        assertEquals(
                profiles + " is read-only, so Velmora left it unchanged. Make the file writable (clear its"
                        + " read-only attribute, or give its owner write permission) and install again.",
                failure.getCause().getMessage());
        Map<String, String> after = snapshot(root);
        assertEquals(before.get(PROFILES), after.get(PROFILES));
        assertFalse(after.containsKey(PROFILES + AtomicFiles.BACKUP_SUFFIX));
        assertEquals("r--r--r--", PosixFilePermissions.toString(Files.getPosixFilePermissions(profiles)));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            no profiles key       | {"version":3}                                    | ok
            profiles not object   | {"profiles":[]}                                  | Failed to create launcher profile
            profile not an object | {"profiles":{"velmora":"text"}}                  | Failed to create launcher profile
            not an object         | []                                               | Failed to create launcher profile
            malformed             | {"profiles":{                                    | Failed to create launcher profile
            text after the object | {"profiles":{}} {"profiles":{}}                  | Failed to create launcher profile
            nested too deep       | {"profiles":{},"x":DEEP}                         | Failed to create launcher profile
            """)
    void profilesDocuments(String name, String template, String outcome) throws Exception {
        String document = template.replace("DEEP", "[".repeat(5000) + "]".repeat(5000));
        Files.writeString(root.resolve(PROFILES), document);
        CompletableFuture<Void> install = install(config(app));
        if (outcome.equals("ok")) {
            InstallFixtures.await(install);
            Json written = readJson(root.resolve(PROFILES));
            assertEquals(3, written.at("version").asInteger());
            assertEquals(
                    List.of("velmora"),
                    List.copyOf(written.at("profiles").asJsonMap().keySet()));
        } else {
            Throwable failure = failureOf(install);
            assertEquals(outcome, failure.getMessage());
            assertEquals(document, Files.readString(root.resolve(PROFILES)), "the document is left as it was");
        }
        assertTasksBalanced(app, "installer.vanilla.task.installing", 6);
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(textBlock = """
            with jvm list,      full
            without arguments,  noArguments
            without jvm,        noJvm
            """)
    void theJvmOptionsAreAppended(String name, String shape) throws Exception {
        String document = switch (shape) {
            case "noArguments" -> FabricMetaService.profileWithoutArguments("1.21.8", "0.17.2");
            case "noJvm" -> FabricMetaService.profileWithoutJvm("1.21.8", "0.17.2");
            default -> FabricMetaService.profile("1.21.8", "0.17.2");
        };
        app.fabric().putProfile("1.21.8", "0.17.2", document);
        InstallFixtures.await(install(config(app)));
        List<Object> jvm = versionDocument(VERSION_ID).at("arguments").at("jvm").asList();
        int kept = shape.equals("full") ? 1 : 0;
        assertEquals(kept + 2, jvm.size(), jvm.toString());
        assertTrue(((String) jvm.get(kept)).startsWith("-Dfabric.modsFolder="));
        assertTrue(((String) jvm.get(kept + 1)).startsWith("-javaagent:"));
        Json original = Json.read(document);
        Json written = versionDocument(VERSION_ID);
        assertEquals(original.at("libraries"), written.at("libraries"));
        assertEquals(original.at("mainClass"), written.at("mainClass"));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', textBlock = """
            climbs out          | 1.21.8/../../../outside
            backslash separator | 1.21.8\\..\\..\\outside
            stream on Windows   | 1.21.8:stream
            """)
    void aGameVersionThatIsNoPlainNameIsRefusedBeforeAnyChange(String name, String mcVersion) throws Exception {
        Map<String, String> before = snapshot(root);
        Throwable failure = failureOf(install(config(app, mcVersion, Optional.of("Velmora"))));
        assertEquals("Not a usable version name: velmora-0.17.2-" + mcVersion, failure.getMessage());
        assertEquals(before, snapshot(root));
        assertTasksBalanced(app, "installer.vanilla.task.installing", 6);
    }

    @Test
    void theStoreEditionLeavesTheOtherProfilesFileAlone() throws Exception {
        String store = VanillaLauncherHandler.XBOX_PROFILES_JSON_FILENAME;
        Files.writeString(root.resolve(store), "{\"profiles\":{}}");
        String ordinary = Files.readString(root.resolve(PROFILES));
        InstallFixtures.await(new VanillaLauncherHandler(store).install(config(app), root, app));
        assertEquals(ordinary, Files.readString(root.resolve(PROFILES)));
        assertEquals(
                VERSION_ID,
                readJson(root.resolve(store))
                        .at("profiles")
                        .at("velmora")
                        .at("lastVersionId")
                        .asString());
    }

    @Test
    void decliningAtTheLauncherOpenPromptCancelsAndChangesNothing() throws Exception {
        Map<String, String> before = snapshot(root);
        app.launcherMayBeChanged(false);
        CompletableFuture<Void> install = install(config(app));
        assertInstanceOf(CancellationException.class, failureOrCancellation(install));
        assertEquals(before, snapshot(root));
        assertEquals(
                List.of(
                        "start installer.vanilla.task.installing",
                        "expect 6",
                        "start installer.vanilla.task.launcherclose",
                        "close installer.vanilla.task.launcherclose",
                        "close installer.vanilla.task.installing"),
                app.events());
        assertTrue(app.update().requests().isEmpty(), "nothing was fetched");
    }

    private static Throwable failureOrCancellation(CompletableFuture<Void> install) {
        try {
            install.join();
            throw new AssertionError("the installation went on");
        } catch (java.util.concurrent.CompletionException e) {
            return e.getCause();
        } catch (CancellationException e) {
            return e;
        }
    }

    @Test
    void everyLoaderMirrorFailingLeavesTheAgentAndPackUpdaterInPlace() throws Exception {
        for (int mirror = 0; mirror < FabricMetaService.MIRRORS; mirror++) {
            app.fabric().setMode(mirror, FabricMetaService.Mode.SERVER_ERROR);
        }
        Throwable failure = failureOf(install(config(app)));
        assertEquals("Failed to download version definition", failure.getMessage());
        assertTrue(
                failure.getCause().getMessage().startsWith("HTTP status 500 for URL "),
                failure.getCause().toString());
        for (String file : List.of("brenvo.jar", "unsup.jar", "unsup_license.txt", "unsup.ini")) {
            assertTrue(Files.isRegularFile(reserved().resolve(file)), file);
        }
        assertFalse(Files.exists(root.resolve("versions")));
        assertTasksBalanced(app, "installer.vanilla.task.installing", 6);
    }

    @Test
    void aFailedAgentDownloadKeepsItsOwnMessage() throws Exception {
        app.update().setDescriptor("{\"sha256\":\"" + "ab".repeat(32) + "\",\"path\":\"agent/missing.jar\"}");
        Throwable failure = failureOf(install(config(app)));
        assertEquals("HTTP status 404 for URL " + app.update().base() + "agent/missing.jar", failure.getMessage());
        assertFalse(Files.exists(reserved().resolve("brenvo.jar")));
        assertTasksBalanced(app, "installer.vanilla.task.installing", 6);
    }
}
