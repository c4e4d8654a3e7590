package brenvo.util;

import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.KeyFactory;
import java.security.PublicKey;
import java.security.Signature;
import java.security.spec.X509EncodedKeySpec;
import java.util.Base64;
import java.util.Optional;

import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * Checks Ed25519 signatures of the update service's documents with one public key.
 * Not for use by two threads at once.
 */
public final class Verifier {
    private static final Logger LOGGER = LoggerFactory.getLogger(Verifier.class);
    private static final String ALGORITHM = "Ed25519";

    private final PublicKey publicKey;
    private final Signature signature;

    private Verifier(PublicKey publicKey, Signature signature) {
        this.publicKey = publicKey;
        this.signature = signature;
    }

    /**
     * Builds a verifier from the Base64 text of an X.509 SubjectPublicKeyInfo holding an Ed25519 key.
     * No key gives no verifier; a key that cannot be read fails, so that nothing goes on unchecked.
     *
     * @throws IllegalArgumentException when the text is not Base64 of an Ed25519 public key
     */
    public static Optional<Verifier> create(Optional<String> publicKeyStr) {
        if (publicKeyStr.isEmpty()) {
            return Optional.empty();
        }
        try {
            byte[] encoded = Base64.getDecoder().decode(publicKeyStr.get());
            PublicKey key = KeyFactory.getInstance(ALGORITHM).generatePublic(new X509EncodedKeySpec(encoded));
            return Optional.of(new Verifier(key, Signature.getInstance(ALGORITHM)));
        } catch (GeneralSecurityException | IllegalArgumentException e) {
            LOGGER.error("Creating verifier failed", e);
            throw new IllegalArgumentException("Invalid Ed25519 public key: " + e.getMessage(), e);
        }
    }

    /** Same as {@link #create(Optional)}, with null standing for no key. */
    public static Optional<Verifier> create(String publicKeyStr) {
        return create(Optional.ofNullable(publicKeyStr));
    }

    /** True only when {@code signature} is a valid raw Ed25519 signature of the UTF-8 bytes of {@code toVerify}. */
    public boolean verify(String toVerify, byte[] signatureBytes) {
        try {
            signature.initVerify(publicKey);
            signature.update(toVerify.getBytes(StandardCharsets.UTF_8));
            return signature.verify(signatureBytes);
        } catch (GeneralSecurityException | RuntimeException e) {
            LOGGER.error("Verification failed", e);
            return false;
        }
    }
}
