package velmora.common;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.Signature;
import java.util.Base64;
import org.junit.jupiter.api.Test;

class SignatureCheckTest {
    private static final String DOCUMENT = "{\"installDisplayName\":\"Velmora – Ærø\"}";

    private final KeyPair pair = generate();

    private static KeyPair generate() {
        try {
            return KeyPairGenerator.getInstance("Ed25519").generateKeyPair();
        } catch (Exception e) {
            throw new AssertionError(e);
        }
    }

    private byte[] sign(byte[] bytes) throws Exception {
        Signature signer = Signature.getInstance("Ed25519");
        signer.initSign(pair.getPrivate());
        signer.update(bytes);
        return signer.sign();
    }

    private SignatureCheck check() {
        return SignatureCheck.forKey(
                Base64.getEncoder().encodeToString(pair.getPublic().getEncoded()));
    }

    @Test
    void aSignatureOverTheTextAsUtf8IsValidAndNothingElseIs() throws Exception {
        byte[] signature = sign(DOCUMENT.getBytes(StandardCharsets.UTF_8));
        assertTrue(check().verify(DOCUMENT, signature));
        // The same text signed in another encoding, or one character changed, is refused.
        assertFalse(check().verify(DOCUMENT, sign(DOCUMENT.getBytes(StandardCharsets.UTF_16LE))));
        assertFalse(check().verify(DOCUMENT.replace('Æ', 'A'), signature));
        assertFalse(check().isValid(DOCUMENT, new byte[] {1, 2, 3}));
    }

    @Test
    void aDocumentServedAsLatin1IsCheckedOverTheTextItDecodesTo() throws Exception {
        // The signer signed the text; the server sends it in the charset its content type names.
        byte[] signature = sign(DOCUMENT.replace("–", "-").getBytes(StandardCharsets.UTF_8));
        byte[] served = DOCUMENT.replace("–", "-").getBytes(StandardCharsets.ISO_8859_1);
        assertTrue(check().isValid(DocumentText.decode(served, "application/json; charset=ISO-8859-1"), signature));
        // Read as UTF-8 the Latin-1 bytes are a different text, so the same bytes fail there.
        assertFalse(check().isValid(DocumentText.decode(served, "application/json"), signature));
    }

    @Test
    void aKeyThatIsNoEd25519KeyIsRefusedAtOnce() throws Exception {
        String rsa = Base64.getEncoder()
                .encodeToString(KeyPairGenerator.getInstance("RSA")
                        .generateKeyPair()
                        .getPublic()
                        .getEncoded());
        for (String key : new String[] {"not base64!", "", rsa}) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> SignatureCheck.forKey(key));
            assertTrue(e.getMessage().startsWith("Invalid Ed25519 public key: "), e.getMessage());
        }
    }

    @Test
    void theCharsetComesFromTheContentTypeAndFallsBackToUtf8() {
        String[][] cases = {
            {null, "UTF-8"},
            {"application/json", "UTF-8"},
            {"application/json; charset=ISO-8859-1", "ISO-8859-1"},
            {"text/plain;CHARSET=\"utf-16le\"", "UTF-16LE"},
            {"application/json; charset=no-such-charset", "UTF-8"},
            {"application/json; charset=", "UTF-8"},
            {"not a media type; charset=ISO-8859-1", "UTF-8"},
            {"application/json; q=1; charset=windows-1252 ", "windows-1252"},
        };
        for (String[] c : cases) {
            assertEquals(c[1], DocumentText.charsetOf(c[0]).name(), String.valueOf(c[0]));
        }
    }
}
