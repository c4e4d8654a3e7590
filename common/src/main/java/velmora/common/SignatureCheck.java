package velmora.common;

import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.KeyFactory;
import java.security.PublicKey;
import java.security.Signature;
import java.security.spec.X509EncodedKeySpec;
import java.util.Base64;

/**
 * The signature check of a signed document from the update service: a raw Ed25519
 * signature (64 bytes) over the UTF-8 bytes of the document's text, the text being what
 * {@link DocumentText} makes of the bytes served. Installations and the publishing tool's
 * check both use this one rule, so the check accepts exactly what installations accept.
 * Not for use by two threads at once.
 */
public final class SignatureCheck {
    public static final String ALGORITHM = "Ed25519";

    private final PublicKey publicKey;
    private final Signature engine;

    private SignatureCheck(PublicKey publicKey, Signature engine) {
        this.publicKey = publicKey;
        this.engine = engine;
    }

    /**
     * A check with the key given as Base64 text (standard alphabet) of an X.509
     * SubjectPublicKeyInfo holding an Ed25519 key.
     *
     * @throws IllegalArgumentException "Invalid Ed25519 public key: ..." when the text is not
     *                                  Base64 of an Ed25519 public key
     */
    public static SignatureCheck forKey(String publicKeyBase64) {
        try {
            byte[] encoded = Base64.getDecoder().decode(publicKeyBase64);
            PublicKey key = KeyFactory.getInstance(ALGORITHM).generatePublic(new X509EncodedKeySpec(encoded));
            return new SignatureCheck(key, Signature.getInstance(ALGORITHM));
        } catch (GeneralSecurityException | IllegalArgumentException e) {
            throw new IllegalArgumentException("Invalid Ed25519 public key: " + e.getMessage(), e);
        }
    }

    /** The bytes a document's signature is made over: its text as UTF-8. */
    public static byte[] signedBytes(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    /**
     * Whether {@code signature} is a valid signature of {@code text}.
     *
     * @throws GeneralSecurityException when the engine cannot process the signature at all
     */
    public boolean verify(String text, byte[] signature) throws GeneralSecurityException {
        engine.initVerify(publicKey);
        engine.update(signedBytes(text));
        return engine.verify(signature);
    }

    /** The same, with a signature the engine cannot process counted as invalid. */
    public boolean isValid(String text, byte[] signature) {
        try {
            return verify(text, signature);
        } catch (GeneralSecurityException | RuntimeException e) {
            return false;
        }
    }
}
