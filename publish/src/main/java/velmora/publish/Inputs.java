package velmora.publish;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Set;
import java.util.jar.Attributes;
import java.util.jar.JarInputStream;
import java.util.jar.Manifest;
import java.util.regex.Pattern;
import velmora.common.JsonStrings;
import velmora.common.SignatureCheck;

/** Checks of what a maintainer gives the tool, each failing with a message that says what is wrong. */
public final class Inputs {
    private static final Pattern SUBCHANNEL = Pattern.compile("[A-Za-z0-9][A-Za-z0-9._-]{0,63}");
    private static final Pattern GAME_VERSION = Pattern.compile("[0-9A-Za-z][0-9A-Za-z._+-]{0,63}");
    private static final Pattern LOADER_VERSION = Pattern.compile("\\d+\\.\\d+\\.\\d+([+-][0-9A-Za-z.+-]+)?");
    private static final Set<String> LOOPBACK = Set.of("127.0.0.1", "localhost", "[::1]");

    private Inputs() {}

    /** A subchannel name is a path segment of the service: letters, digits, ".", "_" and "-". */
    public static String subchannelName(String name) throws PublishException {
        if (!SUBCHANNEL.matcher(name).matches()) {
            throw new PublishException("malformed subchannel name " + JsonStrings.quote(name)
                    + ": use letters, digits, '.', '_' and '-', starting with a letter or digit");
        }
        return name;
    }

    public static String gameVersion(String version) throws PublishException {
        if (!GAME_VERSION.matcher(version).matches() || version.chars().noneMatch(Character::isDigit)) {
            throw new PublishException("malformed game version \"" + version + "\" (for example 1.21.8)");
        }
        return version;
    }

    public static String loaderVersion(String version) throws PublishException {
        if (!LOADER_VERSION.matcher(version).matches()) {
            throw new PublishException("malformed loader version \"" + version + "\" (for example 0.17.2)");
        }
        return version;
    }

    /**
     * The update service's address: https (plain http only on this machine, for
     * trials), a host, ending in "/", with no query or fragment.
     */
    public static String serviceAddress(String address) throws PublishException {
        URI uri;
        try {
            uri = new URI(address);
        } catch (URISyntaxException e) {
            throw new PublishException("malformed update address \"" + address + "\": " + e.getReason());
        }
        String scheme = uri.getScheme() == null ? "" : uri.getScheme();
        String host = uri.getHost() == null ? "" : uri.getHost();
        boolean secure = scheme.equals("https") || scheme.equals("http") && LOOPBACK.contains(host);
        if (!secure
                || host.isEmpty()
                || uri.getRawQuery() != null
                || uri.getRawFragment() != null
                || uri.getRawPath() == null
                || !uri.getRawPath().endsWith("/")) {
            throw new PublishException("malformed update address \"" + address
                    + "\": it must be https://<host>/<path>/ ending in \"/\" (http only for 127.0.0.1 or localhost)");
        }
        return address;
    }

    /** The pack updater's configuration: a text file in UTF-8. */
    public static String unsupConfig(Path file) throws PublishException {
        byte[] bytes = readFile(file, "pack updater configuration");
        try {
            return StandardCharsets.UTF_8
                    .newDecoder()
                    .onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT)
                    .decode(ByteBuffer.wrap(bytes))
                    .toString();
        } catch (CharacterCodingException e) {
            throw new PublishException("the pack updater configuration " + file + " is not UTF-8 text");
        }
    }

    /** An agent archive: a Java archive whose manifest names the agent and application entries. */
    public static byte[] agentArchive(Path file) throws PublishException {
        byte[] bytes = readFile(file, "agent archive");
        String problem = agentArchiveProblem(bytes);
        if (problem != null) throw new PublishException(file + " " + problem);
        return bytes;
    }

    /** What makes the bytes no agent archive, or null when they are one. */
    public static String agentArchiveProblem(byte[] bytes) {
        try (JarInputStream jar = new JarInputStream(new ByteArrayInputStream(bytes))) {
            if (jar.getNextEntry() == null && jar.getManifest() == null) return "is not a Java archive";
            Manifest manifest = jar.getManifest();
            if (manifest == null) return "is not a Java archive with a manifest";
            Attributes main = manifest.getMainAttributes();
            if (main.getValue("Premain-Class") == null) return "names no Premain-Class: it cannot run as the agent";
            if (main.getValue(Attributes.Name.MAIN_CLASS) == null) {
                return "names no Main-Class: it cannot run as the updater";
            }
            return null;
        } catch (IOException e) {
            return "is not a Java archive (" + e.getMessage() + ")";
        }
    }

    /** A public key as the installer reads it: Base64 of an Ed25519 X.509 SubjectPublicKeyInfo. */
    public static String publicKey(String text) throws PublishException {
        try {
            // The installer reads the key by the same rule.
            SignatureCheck.forKey(text);
            return text;
        } catch (IllegalArgumentException e) {
            throw new PublishException("\"" + text + "\" is not a Base64 Ed25519 public key");
        }
    }

    private static byte[] readFile(Path file, String what) throws PublishException {
        try {
            return Files.readAllBytes(file);
        } catch (NoSuchFileException e) {
            throw new PublishException("no " + what + " at " + file);
        } catch (IOException e) {
            throw new PublishException("cannot read the " + what + " " + file + ": " + e.getMessage(), e);
        }
    }
}
