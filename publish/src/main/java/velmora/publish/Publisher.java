package velmora.publish;

import java.io.IOException;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.OptionalLong;
import velmora.common.JsonStrings;
import velmora.common.PlainJson;
import velmora.common.Sequences;
import velmora.common.Sha256;

/**
 * The publishing steps on an update directory. Inputs are taken as given;
 * {@link Inputs} checks what a maintainer types before anything is written.
 *
 * <p>Every subchannel description is signed with its own name and a sequence above
 * the highest of the directory, and every agent descriptor with a sequence above the
 * descriptor it replaces: installations record both and refuse to move to an older
 * document, so a replayed document cannot move them back. Without a sequence given,
 * the next is one above (the test kit counts so); the tool's commands give one from
 * {@link NextSequence}, so a rebuilt directory continues above an earlier one.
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

    /** Writes {@code subchannel/<name>/info.json} and its signature; answers the paths written. */
    public List<String> subchannel(String name, Subchannel info) throws PublishException {
        return subchannel(name, info, highestSubchannelSequence() + 1);
    }

    /** Writes {@code subchannel/<name>/info.json} signed with the given sequence; answers the paths written. */
    public List<String> subchannel(String name, Subchannel info, long sequence) throws PublishException {
        return directory
                .change()
                .putSigned(UpdateDirectory.infoPath(name), info.toJson(name, sequence), key)
                .commit();
    }

    /** Names the subchannel that every installation moves to at its next game start. */
    public void promote(String name) {
        directory.writeText(UpdateDirectory.LATEST_SUBCHANNEL, name + "\n");
    }

    /**
     * Places the agent archive at {@code path}, then the signed descriptor naming
     * it, so the descriptor never names an archive that is not there yet; answers
     * the paths written.
     */
    public List<String> agent(byte[] archive, String path) throws PublishException {
        return agent(archive, path, agentSequence(directory).orElse(0) + 1);
    }

    /** As {@link #agent(byte[], String)}, with the descriptor signed at the given sequence. */
    public List<String> agent(byte[] archive, String path, long sequence) throws PublishException {
        return directory
                .change()
                .put(path, archive)
                .putSigned(UpdateDirectory.LATEST_BRENVO, descriptor(sha256(archive), path, sequence), key)
                .commit();
    }

    /** Where an archive goes by default: a name of its own digest, so older descriptors stay true. */
    public static String agentPath(byte[] archive) {
        return "agent/brenvo-" + sha256(archive).substring(0, 16) + ".jar";
    }

    /** A descriptor as deployments before sequences were signed wrote it. */
    public static String descriptor(String sha256, String path) {
        return "{\"sha256\":" + JsonStrings.quote(sha256) + ",\"path\":" + JsonStrings.quote(path) + "}";
    }

    public static String descriptor(String sha256, String path, long sequence) {
        return "{\"sha256\":" + JsonStrings.quote(sha256) + ",\"path\":" + JsonStrings.quote(path) + ",\"sequence\":"
                + sequence + "}";
    }

    /** The highest sequence among the directory's subchannel descriptions; 0 when none has one. */
    public long highestSubchannelSequence() throws PublishException {
        Path subchannels = directory.file("subchannel");
        if (!Files.isDirectory(subchannels, LinkOption.NOFOLLOW_LINKS)) return 0;
        long highest = 0;
        try (DirectoryStream<Path> names = Files.newDirectoryStream(subchannels)) {
            for (Path dir : names) {
                String name = dir.getFileName().toString();
                String path = UpdateDirectory.infoPath(name);
                try {
                    if (!directory.exists(path)) continue;
                } catch (IllegalArgumentException e) {
                    continue;
                }
                OptionalLong sequence = sequence(document(directory, path));
                if (sequence.isPresent()) highest = Math.max(highest, sequence.getAsLong());
            }
        } catch (IOException e) {
            throw new PublishException(
                    "cannot read the published subchannels in " + subchannels + ": " + e.getMessage(), e);
        }
        return highest;
    }

    /** The sequence of the directory's agent descriptor, when it has a readable one. */
    public static OptionalLong agentSequence(UpdateDirectory directory) {
        if (!directory.exists(UpdateDirectory.LATEST_BRENVO)) return OptionalLong.empty();
        return sequence(document(directory, UpdateDirectory.LATEST_BRENVO));
    }

    /** A document of the directory as a JSON object; null when it is missing or no JSON object. */
    static Map<String, Object> document(UpdateDirectory directory, String path) {
        try {
            if (PlainJson.read(new String(directory.read(path), StandardCharsets.UTF_8)) instanceof Map<?, ?> map) {
                @SuppressWarnings("unchecked")
                Map<String, Object> object = (Map<String, Object>) map;
                return object;
            }
        } catch (IOException | IllegalArgumentException e) {
            // not a document that installations could read either
        }
        return null;
    }

    /** The document's {@code sequence} when it is a whole number of at least 0. */
    static OptionalLong sequence(Map<String, Object> document) {
        if (document == null) return OptionalLong.empty();
        return wholeNumber(document.get("sequence"));
    }

    /** A sequence by the rule installations apply ({@link Sequences}); empty for anything else. */
    static OptionalLong wholeNumber(Object value) {
        return value instanceof BigDecimal number ? Sequences.of(number) : OptionalLong.empty();
    }

    /** SHA-256 as 64 lower-case hexadecimal digits. */
    public static String sha256(byte[] bytes) {
        return Sha256.hex(bytes);
    }
}
