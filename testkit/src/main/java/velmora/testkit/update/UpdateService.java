package velmora.testkit.update;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.URLDecoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;
import velmora.publish.PublishException;
import velmora.publish.Publisher;
import velmora.publish.SigningKey;
import velmora.publish.Subchannel;
import velmora.publish.UpdateDirectory;
import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.Service;
import velmora.testkit.World;

/**
 * The maker's update service under {@code /brenvo/}: a directory written by the
 * publishing tool ({@code velmora-publish}) and served as static files, as a
 * real deployment serves it. Tests change documents through this class, which
 * writes and signs them with the tool's code, and may ask for a tampered or
 * missing signature, which is applied as the file is served.
 *
 * <p>Mounted into an empty directory, it publishes the subchannel "stable",
 * promotes it and publishes an agent archive: the file named by the system
 * property {@code velmora.testkit.agentJar}, else a small placeholder archive.
 * Started on its own, the kit serves the directory named by the property
 * {@code velmora.testkit.updateDir} (else a temporary one), signing with the key
 * file named by {@code velmora.testkit.updateKey} (made there when missing), so
 * a maintainer's publishing into that directory shows at once. The public key is
 * also served at {@code /brenvo/_testkit/public_key} for scripts.
 */
public final class UpdateService implements Service {
    public static final String PREFIX = "/brenvo/";
    public static final String AGENT_PATH = "agent/brenvo.jar";

    /** How a signature document is served. */
    public enum Signing {
        VALID,
        TAMPERED,
        MISSING
    }

    private final UpdateKey key;
    private final UpdateDirectory directory;
    private final Publisher publisher;
    private final Map<String, Signing> signing = new ConcurrentHashMap<>();
    private final List<String> requests = new CopyOnWriteArrayList<>();
    private volatile String base = "";

    /** Used when the kit runs on its own: directory and key from the system properties. */
    public UpdateService() {
        this(keyFromProperty(), directoryFromProperty());
    }

    public UpdateService(UpdateKey key) {
        this(key, temporaryDirectory());
    }

    public UpdateService(UpdateKey key, Path directory) {
        this.key = key;
        try {
            Files.createDirectories(directory);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        this.directory = new UpdateDirectory(directory);
        this.publisher = new Publisher(this.directory, key.signingKey());
    }

    @Override
    public void mountInto(World world) throws IOException {
        base = world.base() + PREFIX;
        world.mount(PREFIX, this::handle);
        if (isEmpty()) {
            try {
                publisher.subchannel(
                        "stable", new Subchannel("1.21.8", "0.17.2", base, "version=1\n", key.publicKeyBase64()));
                publisher.promote("stable");
                String jar = System.getProperty("velmora.testkit.agentJar");
                publisher.agent(jar != null ? Files.readAllBytes(Path.of(jar)) : placeholderJar(), AGENT_PATH);
            } catch (PublishException e) {
                throw new IOException(e.getMessage(), e);
            }
        }
    }

    /** The address of the service, ending in "/"; known once mounted. */
    public String base() {
        return base;
    }

    /** The directory the service is served from. */
    public Path directory() {
        return directory.root();
    }

    public UpdateKey key() {
        return key;
    }

    public String publicKeyBase64() {
        return key.publicKeyBase64();
    }

    public UpdateService setLatestSubchannel(String text) {
        directory.writeText(UpdateDirectory.LATEST_SUBCHANNEL, text);
        return this;
    }

    /** Publishes a subchannel description as given (it may be malformed on purpose), signed. */
    public UpdateService putSubchannel(String name, String infoJson) {
        directory.writeSigned(UpdateDirectory.infoPath(name), infoJson, key.signingKey());
        return this;
    }

    /** Serves the archive at {@link #AGENT_PATH} and a descriptor naming its SHA-256, with the next sequence. */
    public UpdateService setAgent(byte[] archive) {
        try {
            publisher.agent(archive, AGENT_PATH);
        } catch (PublishException e) {
            throw new IllegalStateException(e.getMessage(), e);
        }
        return this;
    }

    /**
     * Publishes a subchannel as the publishing tool does (signed with its name and the next
     * sequence), with the kit's game and loader versions and this service as its update address.
     */
    public UpdateService publishSubchannel(String name, String unsupConfig) {
        try {
            publisher.subchannel(name, new Subchannel("1.21.8", "0.17.2", base, unsupConfig, key.publicKeyBase64()));
        } catch (PublishException e) {
            throw new IllegalStateException(e.getMessage(), e);
        }
        return this;
    }

    /** The sequence of the agent descriptor served now, as installations record it. */
    public java.util.OptionalLong agentSequence() {
        return Publisher.agentSequence(directory);
    }

    /** The bytes of the given service paths as they are now, to be served again later by {@link #replay}. */
    public Map<String, byte[]> capture(String... paths) {
        Map<String, byte[]> captured = new java.util.LinkedHashMap<>();
        for (String path : paths) {
            try {
                captured.put(path, directory.read(path));
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
        return captured;
    }

    /** Serves captured documents again as they were, as a replaying or stale mirror would. */
    public UpdateService replay(Map<String, byte[]> captured) {
        captured.forEach(directory::writeBytes);
        return this;
    }

    /** Replaces the descriptor text as is (for a missing or wrong digest), signed. */
    public UpdateService setDescriptor(String json) {
        directory.writeSigned(UpdateDirectory.LATEST_BRENVO, json, key.signingKey());
        return this;
    }

    /** Serves other bytes at the agent path without touching the descriptor. */
    public UpdateService replaceAgentBytes(byte[] archive) {
        directory.writeBytes(AGENT_PATH, archive);
        return this;
    }

    /**
     * How the signature of a document is served: {@code TAMPERED} serves the
     * document with one character changed under its valid signature,
     * {@code MISSING} answers 404 for the signature.
     */
    public UpdateService setSigning(String documentPath, Signing mode) {
        signing.put(documentPath, mode);
        return this;
    }

    /** Paths requested so far, relative to the service, in arrival order. */
    public List<String> requests() {
        return new ArrayList<>(requests);
    }

    public void clearRequests() {
        requests.clear();
    }

    private Response handle(Request request) throws IOException {
        String path = request.path();
        requests.add(path);
        if (path.equals("_testkit/public_key")) {
            return Response.text(200, key.publicKeyBase64(), "text/plain");
        }
        Path file;
        try {
            file = directory.file(URLDecoder.decode(path, StandardCharsets.UTF_8));
        } catch (IllegalArgumentException e) {
            return Response.notFound();
        }
        if (!Files.isRegularFile(file)) {
            return Response.notFound();
        }
        if (path.endsWith(UpdateDirectory.SIGNATURE_SUFFIX)) {
            String document = path.substring(0, path.length() - UpdateDirectory.SIGNATURE_SUFFIX.length());
            if (signing.getOrDefault(document, Signing.VALID) == Signing.MISSING) {
                return Response.notFound();
            }
            return Response.ok(Files.readAllBytes(file), "application/octet-stream");
        }
        byte[] bytes = Files.readAllBytes(file);
        if (path.endsWith(".jar")) {
            return Response.ok(bytes, "application/java-archive");
        }
        String text = new String(bytes, StandardCharsets.UTF_8);
        if (signing.getOrDefault(path, Signing.VALID) == Signing.TAMPERED) {
            text = tamper(text);
        }
        return Response.text(200, text, path.endsWith(".json") ? "application/json" : "text/plain");
    }

    private boolean isEmpty() throws IOException {
        try (Stream<Path> entries = Files.list(directory.root())) {
            return entries.findAny().isEmpty();
        }
    }

    private static UpdateKey keyFromProperty() {
        String file = System.getProperty("velmora.testkit.updateKey");
        if (file == null) return new UpdateKey();
        try {
            Path path = Path.of(file);
            if (!Files.exists(path)) SigningKey.generate().saveNew(path);
            return new UpdateKey(SigningKey.load(path));
        } catch (PublishException e) {
            throw new IllegalStateException(e.getMessage(), e);
        }
    }

    private static Path directoryFromProperty() {
        String dir = System.getProperty("velmora.testkit.updateDir");
        return dir != null ? Path.of(dir) : temporaryDirectory();
    }

    /** A directory of its own, removed when the JVM ends. */
    private static Path temporaryDirectory() {
        Path dir;
        try {
            dir = Files.createTempDirectory("velmora-update-");
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        Runtime.getRuntime().addShutdownHook(new Thread(() -> deleteTree(dir)));
        return dir;
    }

    private static void deleteTree(Path dir) {
        try (Stream<Path> files = Files.walk(dir)) {
            files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        } catch (IOException | UncheckedIOException e) {
            // Left for the system's temporary directory cleaning.
        }
    }

    /** Changes one character, keeping the document readable. */
    private static String tamper(String text) {
        int digit = firstDigit(text);
        if (digit >= 0) {
            char c = text.charAt(digit);
            return text.substring(0, digit) + (c == '9' ? '8' : (char) (c + 1)) + text.substring(digit + 1);
        }
        return text + " ";
    }

    private static int firstDigit(String text) {
        for (int i = 0; i < text.length(); i++) {
            if (Character.isDigit(text.charAt(i))) return i;
        }
        return -1;
    }

    /** A subchannel description as the publishing tool writes it. */
    public static String infoJson(
            String mcVersion, String loaderVersion, String updateUriPrefix, String unsupConfig, String publicKey) {
        return new Subchannel(mcVersion, loaderVersion, updateUriPrefix, unsupConfig, publicKey).toJson();
    }

    public static String sha256(byte[] bytes) {
        return Publisher.sha256(bytes);
    }

    /** A tiny valid archive that stands in for the agent when no real one is given. */
    public static byte[] placeholderJar() {
        try {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
                zip.putNextEntry(new ZipEntry("META-INF/MANIFEST.MF"));
                zip.write("Manifest-Version: 1.0\r\nImplementation-Title: velmora test agent placeholder\r\n\r\n"
                        .getBytes(StandardCharsets.US_ASCII));
                zip.closeEntry();
            }
            return bytes.toByteArray();
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
    }
}
