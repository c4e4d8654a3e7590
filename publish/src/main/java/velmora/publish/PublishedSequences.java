package velmora.publish;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Map;
import java.util.OptionalLong;
import velmora.common.AtomicFiles;
import velmora.common.JsonStrings;
import velmora.common.PlainJson;

/**
 * What the tool last published with one signing key: the newest subchannel (name and sequence)
 * and the newest agent descriptor's sequence. It is kept beside the key file, as
 * {@code <key file>.sequences}, because the key is what a maintainer keeps when an update
 * directory is lost or rebuilt; publishing continues above it, and {@code check} compares a
 * service with it.
 *
 * @param subchannel     the newest subchannel published, or null
 * @param subchannelSequence its sequence, 0 when none
 * @param agentSequence  the newest agent descriptor's sequence, 0 when none
 */
record PublishedSequences(String subchannel, long subchannelSequence, long agentSequence) {
    static final String SUFFIX = ".sequences";
    static final PublishedSequences NONE = new PublishedSequences(null, 0, 0);

    /** Where the record of a key file is kept. */
    static Path fileFor(Path keyFile) {
        return keyFile.resolveSibling(keyFile.getFileName() + SUFFIX);
    }

    /** The record in {@code file}; {@link #NONE} when there is none yet. */
    static PublishedSequences read(Path file) throws PublishException {
        String text;
        try {
            text = Files.readString(file, StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            return NONE;
        } catch (IOException e) {
            throw new PublishException(
                    "cannot read the record of published sequences " + file + ": " + e.getMessage(), e);
        }
        try {
            if (PlainJson.read(text) instanceof Map<?, ?> record) {
                OptionalLong subchannelSequence = Publisher.wholeNumber(record.get("subchannelSequence"));
                OptionalLong agentSequence = Publisher.wholeNumber(record.get("agentSequence"));
                Object name = record.get("subchannel") == PlainJson.NULL ? null : record.get("subchannel");
                if (subchannelSequence.isPresent()
                        && agentSequence.isPresent()
                        && (name == null || name instanceof String)) {
                    return new PublishedSequences(
                            (String) name, subchannelSequence.getAsLong(), agentSequence.getAsLong());
                }
            }
        } catch (IllegalArgumentException malformed) {
            // reported below like any other unreadable record
        }
        throw new PublishException(file + " is not a record of published sequences; it is written by"
                + " velmora-publish beside the signing key. Give --sequence-from N above the highest sequence"
                + " ever published and move the file away");
    }

    PublishedSequences withSubchannel(String name, long sequence) {
        return sequence > subchannelSequence ? new PublishedSequences(name, sequence, agentSequence) : this;
    }

    PublishedSequences withAgent(long sequence) {
        return new PublishedSequences(subchannel, subchannelSequence, Math.max(agentSequence, sequence));
    }

    /** Replaces the record in {@code file} whole. */
    void write(Path file) throws IOException {
        AtomicFiles.writeString(
                file,
                "{\"subchannel\":" + (subchannel == null ? "null" : JsonStrings.quote(subchannel))
                        + ",\"subchannelSequence\":" + subchannelSequence
                        + ",\"agentSequence\":" + agentSequence + "}\n");
    }
}
