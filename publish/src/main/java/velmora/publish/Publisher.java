package velmora.publish;

import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.HexFormat;
import velmora.common.JsonStrings;

/**
 * The publishing steps on an update directory. Inputs are taken as given;
 * {@link Inputs} checks what a maintainer types before anything is written.
 */
public final class Publisher {
    private final UpdateDirectory directory;
    private final SigningKey key;

    public Publisher(UpdateDirectory directory, SigningKey key) {
        this.directory = directory;
        this.key = key;
    }

    public UpdateDirectory directory() {
        return directory;
    }

    /** Writes {@code subchannel/<name>/info.json} and its signature. */
    public void subchannel(String name, Subchannel info) {
        directory.writeSigned(UpdateDirectory.infoPath(name), info.toJson(), key);
    }

    /** Names the subchannel that every installation moves to at its next game start. */
    public void promote(String name) {
        directory.writeText(UpdateDirectory.LATEST_SUBCHANNEL, name + "\n");
    }

    /**
     * Places the agent archive at {@code path}, then the signed descriptor naming
     * it, so the descriptor never names an archive that is not there yet.
     */
    public void agent(byte[] archive, String path) {
        directory.writeBytes(path, archive);
        directory.writeSigned(UpdateDirectory.LATEST_BRENVO, descriptor(sha256(archive), path), key);
    }

    /** Where an archive goes by default: a name of its own digest, so older descriptors stay true. */
    public static String agentPath(byte[] archive) {
        return "agent/brenvo-" + sha256(archive).substring(0, 16) + ".jar";
    }

    public static String descriptor(String sha256, String path) {
        return "{\"sha256\":" + JsonStrings.quote(sha256) + ",\"path\":" + JsonStrings.quote(path) + "}";
    }

    /** SHA-256 as 64 lower-case hexadecimal digits. */
    public static String sha256(byte[] bytes) {
        try {
            return HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(bytes));
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }
}
