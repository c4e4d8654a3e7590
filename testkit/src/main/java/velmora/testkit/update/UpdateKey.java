package velmora.testkit.update;

import velmora.publish.SigningKey;

/**
 * The test kit's signing key: a fresh Ed25519 key of the publishing tool, made
 * when the kit starts, so no signing key lives in the repository.
 */
public final class UpdateKey {
    private final SigningKey key;

    public UpdateKey() {
        this(SigningKey.generate());
    }

    public UpdateKey(SigningKey key) {
        this.key = key;
    }

    public SigningKey signingKey() {
        return key;
    }

    /** The public key as the installer reads it: Base64 of its X.509 SubjectPublicKeyInfo. */
    public String publicKeyBase64() {
        return key.publicKeyBase64();
    }

    /** The raw 64-byte signature of the text's UTF-8 bytes. */
    public byte[] sign(String text) {
        return key.sign(text);
    }

    public byte[] sign(byte[] bytes) {
        return key.sign(bytes);
    }
}
