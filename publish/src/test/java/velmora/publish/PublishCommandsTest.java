package velmora.publish;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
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

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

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
        return Main.run(list, new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
    }

    String out() {
        return out.toString(StandardCharsets.UTF_8);
    }

    String err() {
        return err.toString(StandardCharsets.UTF_8);
    }

    void publishStable() {
        assertEquals(0, run("keygen", "--key", key.toString()), err());
        assertEquals(0, run("subchannel", "--dir", service.toString(), "--key", key.toString(), "--name", "stable",
                "--mc-version", "1.21.8", "--loader-version", "0.17.2",
                "--update-url", "https://updates.velmora.example/brenvo/", "--unsup-config", "$DIR/unsup.ini"), err());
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
        assertEquals(0, run("agent", "--dir", service.toString(), "--key", key.toString(),
                "--archive", "$DIR/agent.jar"), err());

        SigningKey signing = SigningKey.load(key);
        String info = Files.readString(service.resolve("subchannel/stable/info.json"));
        assertEquals(new Subchannel("1.21.8", "0.17.2", "https://updates.velmora.example/brenvo/",
                "version=1\nsource_format=packwiz\n", signing.publicKeyBase64()).toJson(), info);
        assertArrayEquals(signing.sign(info), Files.readAllBytes(service.resolve("subchannel/stable/info.json.sig")));
        assertEquals("stable\n", Files.readString(service.resolve("latest_subchannel")));
        byte[] archive = Files.readAllBytes(dir.resolve("agent.jar"));
        String descriptor = Files.readString(service.resolve("latest_brenvo.json"));
        assertEquals(Map.of("sha256", Publisher.sha256(archive), "path", Publisher.agentPath(archive)),
                JsonText.parse(descriptor));
        assertArrayEquals(archive, Files.readAllBytes(service.resolve(Publisher.agentPath(archive))));
        assertArrayEquals(signing.sign(descriptor), Files.readAllBytes(service.resolve("latest_brenvo.json.sig")));
    }

    /** Each refused command: its arguments, the exit status and what the message says. */
    @ParameterizedTest(name = "{0}")
    @CsvSource(delimiter = '|', value = {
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
            if (!args.contains("--key") && !args.get(0).equals("promote")) args.addAll(List.of("--key", key.toString()));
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
