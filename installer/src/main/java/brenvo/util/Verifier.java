package brenvo.util;

import java.security.GeneralSecurityException;
import java.util.Optional;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;
import velmora.common.SignatureCheck;

/**
 * Checks Ed25519 signatures of the update service's documents with one public key, by the
 * rule the publishing tool's check shares ({@link SignatureCheck}). Not for use by two
 * threads at once.
 */
public final class Verifier {
    private static final Logger LOGGER = LoggerFactory.getLogger(Verifier.class);

    private final SignatureCheck check;

    private Verifier(SignatureCheck check) {
        this.check = check;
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
            return Optional.of(new Verifier(SignatureCheck.forKey(publicKeyStr.get())));
        } catch (IllegalArgumentException e) {
            // The caller fails with this and reports it whole.
            HandledFailures.log(LOGGER, Level.ERROR, "Creating verifier failed", e);
            throw e;
        }
    }

    /** Same as {@link #create(Optional)}, with null standing for no key. */
    public static Optional<Verifier> create(String publicKeyStr) {
        return create(Optional.ofNullable(publicKeyStr));
    }

    /** True only when {@code signature} is a valid raw Ed25519 signature of the UTF-8 bytes of {@code toVerify}. */
    public boolean verify(String toVerify, byte[] signatureBytes) {
        try {
            return check.verify(toVerify, signatureBytes);
        } catch (GeneralSecurityException | RuntimeException e) {
            HandledFailures.log(LOGGER, Level.ERROR, "Verification failed", e);
            return false;
        }
    }
}
