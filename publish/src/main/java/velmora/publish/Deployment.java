package velmora.publish;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.OptionalLong;

/**
 * What the deployment in an update directory makes installations expect: the key they
 * check documents with, and the sequence below which they refuse a subchannel. The
 * commands that switch what the service names check against it first, so a switch
 * that every installation would refuse is never made.
 */
final class Deployment {
    private Deployment() {}

    /** The subchannel latest_subchannel names now, or null when there is none. */
    static String promoted(UpdateDirectory dir) {
        if (!dir.exists(UpdateDirectory.LATEST_SUBCHANNEL)) return null;
        try {
            String name = new String(dir.read(UpdateDirectory.LATEST_SUBCHANNEL), StandardCharsets.UTF_8).strip();
            Inputs.subchannelName(name);
            return dir.exists(UpdateDirectory.infoPath(name)) ? name : null;
        } catch (IOException | PublishException | IllegalArgumentException e) {
            return null;
        }
    }

    /**
     * The keys installations check with, each with where it comes from: the key given on the
     * command line (the one the released installer carries) and the key of the promoted subchannel.
     */
    static Map<String, String> keys(UpdateDirectory dir, String givenKey) {
        Map<String, String> keys = new LinkedHashMap<>();
        if (givenKey != null) keys.put(givenKey, "the key given with --public-key");
        String promoted = promoted(dir);
        if (promoted != null) {
            Map<String, Object> info = Publisher.document(dir, UpdateDirectory.infoPath(promoted));
            if (info != null && info.get("publicKey") instanceof String key) {
                keys.putIfAbsent(
                        key,
                        "the publicKey of the promoted subchannel \"" + promoted
                                + "\", which its installations check with");
            }
        }
        return keys;
    }

    /** Refuses a promotion that installations would refuse: another key, another name, an older sequence. */
    static void checkPromotion(UpdateDirectory dir, String name, String givenKey) throws PublishException {
        String path = UpdateDirectory.infoPath(name);
        byte[] document;
        byte[] signature;
        try {
            document = dir.read(path);
            signature = dir.read(path + UpdateDirectory.SIGNATURE_SUFFIX);
        } catch (IOException e) {
            throw new PublishException("cannot read subchannel \"" + name + "\": " + e.getMessage(), e);
        }
        Map<String, Object> info = Publisher.document(dir, path);
        if (info == null) throw new PublishException(dir.file(path) + " is not a JSON object");
        if (info.containsKey("name") && !name.equals(info.get("name"))) {
            throw new PublishException(dir.file(path) + " is signed for subchannel " + info.get("name") + ", not \""
                    + name + "\"; installations would refuse it");
        }
        Map<String, String> keys = keys(dir, givenKey);
        if (keys.isEmpty() && info.get("publicKey") instanceof String own) {
            keys.put(own, "its own publicKey");
        }
        String text = new String(document, StandardCharsets.UTF_8);
        for (Map.Entry<String, String> key : keys.entrySet()) {
            if (!ServiceCheck.verify(key.getKey(), text, signature)) {
                throw new PublishException("subchannel \"" + name + "\" is not signed with the deployment's key "
                        + key.getKey() + " (" + key.getValue() + "); every installation would refuse it and no "
                        + "game would start. Publish it again with the deployment's signing key");
            }
        }
        String promoted = promoted(dir);
        if (promoted == null || promoted.equals(name)) return;
        OptionalLong current = Publisher.sequence(Publisher.document(dir, UpdateDirectory.infoPath(promoted)));
        if (current.isEmpty()) return;
        OptionalLong offered = Publisher.sequence(info);
        if (offered.isEmpty() || offered.getAsLong() <= current.getAsLong()) {
            throw new PublishException("subchannel \"" + name + "\" ("
                    + (offered.isEmpty() ? "no sequence" : "sequence " + offered.getAsLong())
                    + ") is older than the promoted \"" + promoted
                    + "\" (sequence " + current.getAsLong() + "); installations refuse to go back to it. To go back "
                    + "to its contents, publish them again under a new name and promote that");
        }
    }

    /** Refuses to sign an agent descriptor with a key other than the deployment's. */
    static void checkSigningKey(UpdateDirectory dir, SigningKey key, String givenKey) throws PublishException {
        for (Map.Entry<String, String> expected : keys(dir, givenKey).entrySet()) {
            if (!expected.getKey().equals(key.publicKeyBase64())) {
                throw new PublishException("the signing key's public key " + key.publicKeyBase64()
                        + " is not the deployment's key " + expected.getKey() + " (" + expected.getValue()
                        + "); every installation would refuse the agent descriptor");
            }
        }
    }
}
