package brenvo.util;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.testing.StderrCapture;
import java.security.KeyPairGenerator;
import java.util.Arrays;
import java.util.Base64;
import java.util.HexFormat;
import java.util.Optional;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.ValueSource;

class VerifierTest {
    /** DER header of an X.509 SubjectPublicKeyInfo for a raw 32-byte Ed25519 key. */
    private static final String SPKI_PREFIX = "302a300506032b6570032100";

    /** RFC 8032 section 7.1, tests 1 and 2: public key, message (as text), signature. */
    private static final String[][] RFC_8032 = {
        {
            "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a",
            "",
            "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"
        },
        {
            "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c",
            "r",
            "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"
        },
    };

    private static Verifier verifierFor(String rawKeyHex) {
        String key = Base64.getEncoder().encodeToString(HexFormat.of().parseHex(SPKI_PREFIX + rawKeyHex));
        return Verifier.create(key).orElseThrow();
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 1})
    void acceptsRfc8032VectorsAndRejectsTampering(int index) {
        String[] vector = RFC_8032[index];
        Verifier verifier = verifierFor(vector[0]);
        byte[] signature = HexFormat.of().parseHex(vector[2]);

        assertTrue(verifier.verify(vector[1], signature));
        // Sequential checks start afresh each time.
        assertTrue(verifier.verify(vector[1], signature));
        assertEquals(false, verifier.verify(vector[1] + "x", signature));
        byte[] flipped = signature.clone();
        flipped[10] ^= 1;
        try (StderrCapture ignored = new StderrCapture()) {
            assertEquals(false, verifier.verify(vector[1], flipped));
        }
    }

    @Test
    void oneChangedCharacterFails() {
        Verifier verifier = verifierFor(RFC_8032[1][0]);
        byte[] signature = HexFormat.of().parseHex(RFC_8032[1][2]);
        assertEquals(false, verifier.verify("s", signature));
        // The other vector's key does not accept this signature either.
        assertEquals(false, verifierFor(RFC_8032[0][0]).verify("r", signature));
    }

    @ParameterizedTest
    @ValueSource(ints = {0, 63, 65, 128})
    void wrongLengthSignatureIsInvalid(int length) {
        byte[] signature = Arrays.copyOf(HexFormat.of().parseHex(RFC_8032[1][2]), length);
        try (StderrCapture ignored = new StderrCapture()) {
            assertEquals(false, verifierFor(RFC_8032[1][0]).verify("r", signature));
        }
    }

    /** A signature the engine cannot take at all (no bytes) is logged, and is no valid signature. */
    @Test
    void unprocessableSignatureIsLogged() {
        try (StderrCapture err = new StderrCapture()) {
            assertEquals(false, verifierFor(RFC_8032[1][0]).verify("r", new byte[0]));
            assertTrue(err.text().contains("ERROR brenvo.util.Verifier - Verification failed"), err.text());
        }
    }

    @Test
    void noKeyGivesNoVerifier() {
        assertEquals(Optional.empty(), Verifier.create(Optional.empty()));
        assertEquals(Optional.empty(), Verifier.create((String) null));
    }

    @ParameterizedTest
    @CsvSource({
        "not base64 at all!",
        "AAAA",
        // A well-formed SubjectPublicKeyInfo for an X25519 key, which is not a signing key.
        "MCowBQYDK2VuAyEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=",
    })
    void unreadableKeyFailsAndIsLogged(String key) {
        try (StderrCapture err = new StderrCapture()) {
            assertThrows(IllegalArgumentException.class, () -> Verifier.create(key));
            assertTrue(err.text().contains("ERROR brenvo.util.Verifier - Creating verifier failed"), err.text());
        }
    }

    @Test
    void keyOfAnotherAlgorithmFails() throws Exception {
        var rsa = KeyPairGenerator.getInstance("RSA").generateKeyPair().getPublic();
        String key = Base64.getEncoder().encodeToString(rsa.getEncoded());
        try (StderrCapture ignored = new StderrCapture()) {
            assertThrows(IllegalArgumentException.class, () -> Verifier.create(key));
        }
    }
}
