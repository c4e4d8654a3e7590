package velmora.publish;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.KeyFactory;
import java.security.Signature;
import java.security.spec.X509EncodedKeySpec;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.jar.Attributes;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import velmora.common.PlainJson;

/** The publishing commands on real files: keys, documents, and refusals that change nothing. */
@Timeout(60)
class PublishCommandsTest {
    @TempDir
    Path dir;

    Path key;
    Path service;
    final ByteArrayOutputStream out = new ByteArrayOutputStream();
    final ByteArrayOutputStream err = new ByteArrayOutputStream();

    @BeforeEach
    void setUp() throws IOException {
        key = dir.resolve("keys/signing.pem");
        service = dir.resolve("service");
        Files.writeString(dir.resolve("unsup.ini"), "version=1\nsource_format=packwiz\n");
        Files.write(dir.resolve("agent.jar"), agentArchive("brenvo.agent.Agent", "brenvo.app.App"));
        Files.write(dir.resolve("no-agent.jar"), agentArchive(null, "brenvo.app.App"));
        Files.writeString(dir.resolve("text.jar"), "not an archive");
    }

    static byte[] agentArchive(String premain, String main) throws IOException {
        Manifest manifest = new Manifest();
        manifest.getMainAttributes().put(Attributes.Name.MANIFEST_VERSION, "1.0");
        if (premain != null) manifest.getMainAttributes().putValue("Premain-Class", premain);
        if (main != null) manifest.getMainAttributes().put(Attributes.Name.MAIN_CLASS, main);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        new JarOutputStream(bytes, manifest).close();
        return bytes.toByteArray();
    }

    int run(String... args) {
        out.reset();
        err.reset();
        List<String> list = new ArrayList<>();
        for (String arg : args) list.add(arg.replace("$DIR", dir.toString()));
        // A clock at 0 leaves sequences to the directory and the record beside the key: 1, 2, 3...
        return new Main(
                        new PrintStream(out, true, StandardCharsets.UTF_8),
                        new PrintStream(err, true, StandardCharsets.UTF_8),
                        () -> 0)
                .run(list);
    }

    String out() {
        return out.toString(StandardCharsets.UTF_8);
    }

    String err() {
        return err.toString(StandardCharsets.UTF_8);
    }

    void publishStable() {
        assertEquals(0, run("keygen", "--key", key.toString()), err());
        assertEquals(0, run(CommandLines.subchannel(service, key, "stable", dir.resolve("unsup.ini"))), err());
    }

    @Test
    void keygenPrintsThePublicKeyOnlyAndKeepsTheFileToItsOwner() throws Exception {
        assertEquals(0, run("keygen", "--key", key.toString()), err());
        String printed = out().strip();
        assertEquals("rw-------", PosixFilePermissions.toString(Files.getPosixFilePermissions(key)));
        String pem = Files.readString(key);
        String secret = pem.lines().filter(l -> !l.startsWith("-----")).reduce("", String::concat);
        assertFalse(out().contains(secret) || err().contains(secret), "the private key was printed");
        // The printed text is what the installer's verifier reads, and it checks what the key file signs.
        var publicKey = KeyFactory.getInstance("Ed25519")
                .generatePublic(new X509EncodedKeySpec(Base64.getDecoder().decode(printed)));
        byte[] text = "{\"a\":1}".getBytes(StandardCharsets.UTF_8);
        Signature verify = Signature.getInstance("Ed25519");
        verify.initVerify(publicKey);
        verify.update(text);
        assertTrue(verify.verify(SigningKey.load(key).sign(text)));
        assertEquals(0, run("public-key", "--key", key.toString()));
        assertEquals(printed, out().strip());

        assertEquals(1, run("keygen", "--key", key.toString()));
        assertTrue(err().contains("already exists"), err());
        assertEquals(pem, Files.readString(key));
        try (Stream<Path> files = Files.list(key.getParent())) {
            assertEquals(List.of(key), files.toList(), "no temporary file is left behind");
        }
    }

    @Test
    void subchannelPromoteAndAgentWriteSignedDocuments() throws Exception {
        publishStable();
        assertEquals(0, run("promote", "--dir", service.toString(), "--name", "stable"), err());
        assertEquals(0, run(CommandLines.agent(service, key, dir.resolve("agent.jar"))), err());

        SigningKey signing = SigningKey.load(key);
        String info = Files.readString(service.resolve("subchannel/stable/info.json"));
        assertEquals(
                new Subchannel(
                                "1.21.8",
                                "0.17.2",
                                "https://updates.velmora.example/brenvo/",
                                "version=1\nsource_format=packwiz\n",
                                signing.publicKeyBase64())
                        .toJson("stable", 1),
                info);
        assertArrayEquals(signing.sign(info), Files.readAllBytes(service.resolve("subchannel/stable/info.json.sig")));
        assertEquals("stable\n", Files.readString(service.resolve("latest_subchannel")));
        byte[] archive = Files.readAllBytes(dir.resolve("agent.jar"));
        String descriptor = Files.readString(service.resolve("latest_brenvo.json"));
        assertEquals(
                Map.of(
                        "sha256",
                        Publisher.sha256(archive),
                        "path",
                        Publisher.agentPath(archive),
                        "sequence",
                        BigDecimal.ONE),
                PlainJson.read(descriptor));
        assertArrayEquals(archive, Files.readAllBytes(service.resolve(Publisher.agentPath(archive))));
        assertArrayEquals(signing.sign(descriptor), Files.readAllBytes(service.resolve("latest_brenvo.json.sig")));
    }

    void publish(String name, Path signingKey) {
        assertEquals(0, run(CommandLines.subchannel(service, signingKey, name, dir.resolve("unsup.ini"))), err());
    }

    @Test
    void sequencesGrowWithEverySubchannelAndAgent() throws Exception {
        publishStable();
        publish("next", key);
        assertEquals(
                0,
                run(
                        "subchannel",
                        "--dir",
                        service.toString(),
                        "--key",
                        key.toString(),
                        "--name",
                        "stable",
                        "--mc-version",
                        "1.21.9",
                        "--loader-version",
                        "0.17.2",
                        "--update-url",
                        "https://updates.velmora.example/brenvo/",
                        "--unsup-config",
                        "$DIR/unsup.ini",
                        "--replace"),
                err());
        for (var expected : List.of(List.of("stable", BigDecimal.valueOf(3)), List.of("next", BigDecimal.valueOf(2)))) {
            Map<?, ?> info = (Map<?, ?>)
                    PlainJson.read(Files.readString(service.resolve("subchannel/" + expected.get(0) + "/info.json")));
            assertEquals(expected.get(0), info.get("name"));
            assertEquals(expected.get(1), info.get("sequence"), expected.get(0).toString());
        }
        for (long sequence = 1; sequence <= 2; sequence++) {
            assertEquals(0, run(CommandLines.agent(service, key, dir.resolve("agent.jar"))), err());
            assertEquals(
                    BigDecimal.valueOf(sequence),
                    ((Map<?, ?>) PlainJson.read(Files.readString(service.resolve("latest_brenvo.json"))))
                            .get("sequence"));
        }
    }

    /**
     * Switches that every installation would refuse: each is refused before anything changes, with
     * a message that says why.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "promote a subchannel signed with another key | not signed with the deployment's key",
                "agent signed with another key                | is not the deployment's key",
                "promote an older subchannel                  | is older than the promoted \"next\"",
                "promote a renamed copy                       | is signed for subchannel stable, not \"v9-security-fix\"",
                "promote against the given release key        | not signed with the deployment's key",
            })
    void switchesInstallationsWouldRefuseAreRefused(String situation, String message) throws Exception {
        publishStable();
        publish("next", key);
        assertEquals(0, run("promote", "--dir", service.toString(), "--name", "next"), err());
        Path foreign = dir.resolve("keys/foreign.pem");
        assertEquals(0, run("keygen", "--key", foreign.toString()), err());
        String foreignPublic = out().strip();
        List<String> command = switch (situation) {
            case "promote a subchannel signed with another key" -> {
                publish("beta", foreign);
                yield List.of("promote", "--dir", service.toString(), "--name", "beta");
            }
            case "agent signed with another key" ->
                List.of(
                        "agent",
                        "--dir",
                        service.toString(),
                        "--key",
                        foreign.toString(),
                        "--archive",
                        "$DIR/agent.jar");
            case "promote an older subchannel" -> List.of("promote", "--dir", service.toString(), "--name", "stable");
            case "promote a renamed copy" -> {
                Path copy = Files.createDirectories(service.resolve("subchannel/v9-security-fix"));
                for (String file : List.of("info.json", "info.json.sig")) {
                    Files.copy(service.resolve("subchannel/stable/" + file), copy.resolve(file));
                }
                yield List.of("promote", "--dir", service.toString(), "--name", "v9-security-fix");
            }
            case "promote against the given release key" -> {
                publish("v3", key);
                yield List.of("promote", "--dir", service.toString(), "--name", "v3", "--public-key", foreignPublic);
            }
            default -> throw new IllegalArgumentException(situation);
        };
        Map<String, String> before = snapshot();
        assertEquals(1, run(command.toArray(String[]::new)), err());
        assertTrue(err().contains(message), err());
        assertTrue(err().contains("nothing was changed"), err());
        assertEquals(before, snapshot());
        assertEquals("next\n", Files.readString(service.resolve("latest_subchannel")));
    }

    @Test
    void aKeyOthersCanReadIsRefusedWithTheFix() throws Exception {
        publishStable();
        Map<String, String> before = snapshot();
        for (String mode : List.of("rw-r--r--", "rw-rw----", "rw-----w-")) {
            Files.setPosixFilePermissions(key, PosixFilePermissions.fromString(mode));
            for (String[] command : List.of(
                    new String[] {
                        "agent", "--dir", service.toString(), "--key", key.toString(), "--archive", "$DIR/agent.jar"
                    },
                    new String[] {
                        "subchannel",
                        "--dir",
                        service.toString(),
                        "--key",
                        key.toString(),
                        "--name",
                        "beta",
                        "--mc-version",
                        "1.21.8",
                        "--loader-version",
                        "0.17.2",
                        "--update-url",
                        "https://updates.velmora.example/brenvo/",
                        "--unsup-config",
                        "$DIR/unsup.ini"
                    })) {
                assertEquals(1, run(command), command[0] + " " + mode);
                assertTrue(err().contains("chmod 600 " + key), err());
                assertEquals(before, snapshot());
            }
        }
        // Printing the public key signs nothing.
        assertEquals(0, run("public-key", "--key", key.toString()), err());
    }

    /** A symbolic link anywhere below the update directory is never written through. */
    @ParameterizedTest(name = "{0}")
    @CsvSource({"subchannel", "subchannel/beta", "latest_brenvo.json", "agent"})
    void nothingIsWrittenThroughASymbolicLink(String link) throws Exception {
        publishStable();
        Path outside = Files.createDirectories(dir.resolve("outside"));
        Path at = service.resolve(link);
        if (Files.exists(at)) {
            Files.move(at, outside.resolve("moved"));
        }
        Files.createDirectories(at.getParent());
        Files.createSymbolicLink(at, link.endsWith(".json") ? outside.resolve("target.json") : outside);
        Map<String, String> before = snapshot();
        String[] command = link.startsWith("subchannel")
                ? new String[] {
                    "subchannel",
                    "--dir",
                    service.toString(),
                    "--key",
                    key.toString(),
                    "--name",
                    "beta",
                    "--mc-version",
                    "1.21.8",
                    "--loader-version",
                    "0.17.2",
                    "--update-url",
                    "https://updates.velmora.example/brenvo/",
                    "--unsup-config",
                    "$DIR/unsup.ini"
                }
                : new String[] {
                    "agent", "--dir", service.toString(), "--key", key.toString(), "--archive", "$DIR/agent.jar"
                };
        assertEquals(1, run(command), out());
        assertTrue(err().contains("is a symbolic link"), err());
        assertEquals(before, snapshot());
        try (Stream<Path> written = Files.walk(outside)) {
            assertEquals(
                    List.of(),
                    written.filter(Files::isRegularFile)
                            .filter(p -> !p.startsWith(outside.resolve("moved")))
                            .toList());
        }
    }

    /**
     * A signature cannot be put in place (a directory stands at its path) after the document it
     * signs was: the document is put back, so the service still serves the previous deployment
     * whole, and the message names what was written.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "agent              | latest_brenvo.json",
                "subchannel replace | subchannel/stable/info.json",
            })
    void aFailureHalfWayLeavesThePreviousDeploymentServed(String command, String document) throws Exception {
        publishStable();
        assertEquals(0, run("promote", "--dir", service.toString(), "--name", "stable"), err());
        Files.write(dir.resolve("first.jar"), agentArchive("brenvo.agent.Agent", "brenvo.app.Other"));
        assertEquals(
                0,
                run("agent", "--dir", service.toString(), "--key", key.toString(), "--archive", "$DIR/first.jar"),
                err());
        byte[] before = Files.readAllBytes(service.resolve(document));
        byte[] signature = Files.readAllBytes(service.resolve(document + ".sig"));
        Files.delete(service.resolve(document + ".sig"));
        Files.createDirectories(service.resolve(document + ".sig/blocked"));

        int status = command.equals("agent")
                ? run("agent", "--dir", service.toString(), "--key", key.toString(), "--archive", "$DIR/agent.jar")
                : run(
                        "subchannel",
                        "--dir",
                        service.toString(),
                        "--key",
                        key.toString(),
                        "--name",
                        "stable",
                        "--mc-version",
                        "1.21.9",
                        "--loader-version",
                        "0.17.2",
                        "--update-url",
                        "https://updates.velmora.example/brenvo/",
                        "--unsup-config",
                        "$DIR/unsup.ini",
                        "--replace");

        assertEquals(1, status, out());
        if (command.equals("agent")) {
            byte[] archive = Files.readAllBytes(dir.resolve("agent.jar"));
            assertTrue(err().contains("written: " + Publisher.agentPath(archive)), err());
        } else {
            assertTrue(err().contains("no new file was written"), err());
        }
        assertTrue(err().contains("put back as they were: " + document), err());
        assertTrue(err().contains("previous deployment is served whole"), err());
        assertFalse(err().contains("nothing was changed"), err());
        assertArrayEquals(before, Files.readAllBytes(service.resolve(document)));
        Files.delete(service.resolve(document + ".sig/blocked"));
        Files.delete(service.resolve(document + ".sig"));
        Files.write(service.resolve(document + ".sig"), signature);
        try (Stream<Path> files = Files.walk(service)) {
            assertEquals(
                    List.of(),
                    files.filter(p -> p.getFileName().toString().endsWith(".tmp"))
                            .toList(),
                    "no temporary file is left behind");
        }
    }

    /** Each refused command: its arguments, the exit status and what the message says. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "subchannel --name beta --mc-version 1.21.8 --loader-version 0.17.2 --update-url https://u.example/brenvo/ --unsup-config $DIR/unsup.ini --key $DIR/missing.pem | 1 | no signing key at",
                "subchannel --name beta --mc-version '1.21 8' --loader-version 0.17.2 --update-url https://u.example/brenvo/ --unsup-config $DIR/unsup.ini | 1 | malformed game version",
                "subchannel --name beta --mc-version 1.21.8 --loader-version 0.17 --update-url https://u.example/brenvo/ --unsup-config $DIR/unsup.ini | 1 | malformed loader version",
                "subchannel --name ../up --mc-version 1.21.8 --loader-version 0.17.2 --update-url https://u.example/brenvo/ --unsup-config $DIR/unsup.ini | 1 | malformed subchannel name",
                "subchannel --name beta --mc-version 1.21.8 --loader-version 0.17.2 --update-url http://u.example/brenvo/ --unsup-config $DIR/unsup.ini | 1 | malformed update address",
                "subchannel --name beta --mc-version 1.21.8 --loader-version 0.17.2 --update-url https://u.example/brenvo --unsup-config $DIR/unsup.ini | 1 | malformed update address",
                "subchannel --name beta --mc-version 1.21.8 --loader-version 0.17.2 --update-url https://u.example/brenvo/ --unsup-config $DIR/none.ini | 1 | no pack updater configuration at",
                "subchannel --name stable --mc-version 1.21.9 --loader-version 0.17.2 --update-url https://u.example/brenvo/ --unsup-config $DIR/unsup.ini | 1 | is already published",
                "subchannel --name beta --mc-version 1.21.8 | 2 | missing --loader-version",
                "promote --name beta | 1 | is not published",
                "agent --archive $DIR/text.jar | 1 | is not a Java archive",
                "agent --archive $DIR/no-agent.jar | 1 | names no Premain-Class",
                "agent --archive $DIR/agent.jar --key $DIR/unsup.ini | 1 | is not a signing key",
                "publish --now | 2 | unknown command publish",
                "promote --name beta --force | 2 | unknown option --force",
            })
    void badInputIsRefusedAndChangesNothing(String command, int status, String message) throws IOException {
        publishStable();
        Map<String, String> before = snapshot();
        List<String> args = new ArrayList<>(List.of(split(command)));
        if (!args.get(0).equals("publish")) {
            args.addAll(1, List.of("--dir", service.toString()));
            if (!args.contains("--key") && !args.get(0).equals("promote"))
                args.addAll(List.of("--key", key.toString()));
        }
        assertEquals(status, run(args.toArray(String[]::new)), err());
        assertTrue(err().contains(message), err());
        assertEquals(before, snapshot());
    }

    private static String[] split(String command) {
        List<String> words = new ArrayList<>();
        var matcher = java.util.regex.Pattern.compile("'([^']*)'|(\\S+)").matcher(command);
        while (matcher.find()) words.add(matcher.group(1) != null ? matcher.group(1) : matcher.group(2));
        return words.toArray(String[]::new);
    }

    /** Every file under the test directory with its content. */
    private Map<String, String> snapshot() throws IOException {
        Map<String, String> files = new TreeMap<>();
        try (Stream<Path> walk = Files.walk(dir)) {
            for (Path p : walk.filter(Files::isRegularFile).toList()) {
                files.put(dir.relativize(p).toString(), Base64.getEncoder().encodeToString(Files.readAllBytes(p)));
            }
        }
        return files;
    }
}
