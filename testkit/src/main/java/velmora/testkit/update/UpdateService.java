package velmora.testkit.update;

import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.Service;
import velmora.testkit.World;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.Base64;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * The maker's update service under {@code /brenvo/}: the newest subchannel's
 * name, signed subchannel descriptions, the signed agent download descriptor and
 * the agent archive. Documents are signed on every request with a key made at
 * start, so a test can change any document and still get a valid signature, or
 * ask for a tampered or missing one.
 *
 * <p>Started on its own, it serves the subchannel "stable"; the agent archive is
 * the file named by the system property {@code velmora.testkit.agentJar}, else a
 * small placeholder archive. The public key is also served at
 * {@code /brenvo/_testkit/public_key} for scripts that start the world.
 */
public final class UpdateService implements Service {
    public static final String PREFIX = "/brenvo/";
    public static final String AGENT_PATH = "agent/brenvo.jar";

    /** How a signature document is served. */
    public enum Signing { VALID, TAMPERED, MISSING }

    private final UpdateKey key;
    private final Map<String, String> documents = new ConcurrentHashMap<>();
    private final Map<String, byte[]> binaries = new ConcurrentHashMap<>();
    private final Map<String, Signing> signing = new ConcurrentHashMap<>();
    private final List<String> requests = new CopyOnWriteArrayList<>();
    private volatile String base = "";

    public UpdateService() {
        this(new UpdateKey());
    }

    public UpdateService(UpdateKey key) {
        this.key = key;
    }

    @Override
    public void mountInto(World world) throws IOException {
        base = world.base() + PREFIX;
        world.mount(PREFIX, this::handle);
        if (documents.isEmpty()) {
            setLatestSubchannel("stable\n");
            putSubchannel("stable", infoJson("1.21.8", "0.17.2", base, "version=1\n", key.publicKeyBase64()));
            String jar = System.getProperty("velmora.testkit.agentJar");
            setAgent(jar != null ? Files.readAllBytes(Path.of(jar)) : placeholderJar());
        }
    }

    /** The address of the service, ending in "/"; known once mounted. */
    public String base() {
        return base;
    }

    public UpdateKey key() {
        return key;
    }

    public String publicKeyBase64() {
        return key.publicKeyBase64();
    }

    public UpdateService setLatestSubchannel(String text) {
        documents.put("latest_subchannel", text);
        return this;
    }

    public UpdateService putSubchannel(String name, String infoJson) {
        documents.put("subchannel/" + name + "/info.json", infoJson);
        return this;
    }

    /** Serves the archive at {@link #AGENT_PATH} and a descriptor naming its SHA-256. */
    public UpdateService setAgent(byte[] archive) {
        binaries.put(AGENT_PATH, archive.clone());
        documents.put("latest_brenvo.json",
                "{\"sha256\":\"" + sha256(archive) + "\",\"path\":\"" + AGENT_PATH + "\"}");
        return this;
    }

    /** Replaces the descriptor text as is (for a missing or wrong digest). */
    public UpdateService setDescriptor(String json) {
        documents.put("latest_brenvo.json", json);
        return this;
    }

    /** Serves other bytes at the agent path without touching the descriptor. */
    public UpdateService replaceAgentBytes(byte[] archive) {
        binaries.put(AGENT_PATH, archive.clone());
        return this;
    }

    /**
     * How the signature of a document is served: {@code TAMPERED} signs the
     * document but serves it with one character changed, {@code MISSING} answers
     * 404 for the signature.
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

    private Response handle(Request request) {
        String path = request.path();
        requests.add(path);
        if (path.equals("_testkit/public_key")) {
            return Response.text(200, key.publicKeyBase64(), "text/plain");
        }
        byte[] binary = binaries.get(path);
        if (binary != null) {
            return Response.ok(binary, "application/java-archive");
        }
        if (path.endsWith(".sig")) {
            String document = path.substring(0, path.length() - ".sig".length());
            String text = documents.get(document);
            if (text == null || signing.getOrDefault(document, Signing.VALID) == Signing.MISSING) {
                return Response.notFound();
            }
            return Response.ok(key.sign(text), "application/octet-stream");
        }
        String text = documents.get(path);
        if (text == null) {
            return Response.notFound();
        }
        if (signing.getOrDefault(path, Signing.VALID) == Signing.TAMPERED) {
            text = tamper(text);
        }
        return Response.text(200, text, path.endsWith(".json") ? "application/json" : "text/plain");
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

    /** A subchannel description as the service writes it; the pack updater text is carried as Base64. */
    public static String infoJson(String mcVersion, String loaderVersion, String updateUriPrefix,
                                  String unsupConfig, String publicKey) {
        String b64 = Base64.getEncoder().encodeToString(unsupConfig.getBytes(StandardCharsets.UTF_8));
        return "{\"mcVersion\":\"" + mcVersion + "\",\"loaderVersion\":\"" + loaderVersion
                + "\",\"updateUriPrefix\":\"" + updateUriPrefix + "\",\"unsupConfig\":\"" + b64 + "\""
                + (publicKey != null ? ",\"publicKey\":\"" + publicKey + "\"" : "") + "}";
    }

    public static String sha256(byte[] bytes) {
        try {
            return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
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
