package velmora.publish;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.GeneralSecurityException;
import java.security.KeyFactory;
import java.security.KeyPair;
import java.security.KeyPairGenerator;
import java.security.PrivateKey;
import java.security.PublicKey;
import java.security.SecureRandom;
import java.security.Signature;
import java.security.interfaces.EdECPrivateKey;
import java.security.spec.NamedParameterSpec;
import java.security.spec.PKCS8EncodedKeySpec;
import java.util.Base64;
import java.util.EnumSet;
import java.util.Set;
import velmora.common.AtomicFiles;
import velmora.common.SignatureCheck;

/**
 * The Ed25519 key that signs the update service's documents. The private key
 * is kept in a PEM file (PKCS#8, as other tools write Ed25519 keys); the public
 * key is worked out from it, so the file is all a maintainer has to keep.
 */
public final class SigningKey {
    private static final String ALGORITHM = "Ed25519";
    private static final String PEM_BEGIN = "-----BEGIN PRIVATE KEY-----";
    private static final String PEM_END = "-----END PRIVATE KEY-----";

    private final PrivateKey privateKey;
    private final PublicKey publicKey;

    private SigningKey(PrivateKey privateKey, PublicKey publicKey) {
        this.privateKey = privateKey;
        this.publicKey = publicKey;
    }

    public static SigningKey generate() {
        try {
            KeyPair pair = KeyPairGenerator.getInstance(ALGORITHM).generateKeyPair();
            return new SigningKey(pair.getPrivate(), pair.getPublic());
        } catch (GeneralSecurityException e) {
            throw new IllegalStateException("Ed25519 is not available in this Java runtime", e);
        }
    }

    /** Reads a key file written by {@link #saveNew}. */
    public static SigningKey load(Path file) throws PublishException {
        String text;
        try {
            text = Files.readString(file, StandardCharsets.US_ASCII);
        } catch (NoSuchFileException e) {
            throw new PublishException(
                    "no signing key at " + file + " (make one with: velmora-publish keygen --key " + file + ")");
        } catch (IOException e) {
            throw new PublishException("cannot read the signing key " + file + ": " + e.getMessage(), e);
        }
        int begin = text.indexOf(PEM_BEGIN);
        int end = text.indexOf(PEM_END);
        if (begin < 0 || end < begin) {
            throw new PublishException(file + " is not a signing key (no \"" + PEM_BEGIN + "\" block)");
        }
        try {
            byte[] der = Base64.getMimeDecoder().decode(text.substring(begin + PEM_BEGIN.length(), end));
            PrivateKey key = KeyFactory.getInstance(ALGORITHM).generatePrivate(new PKCS8EncodedKeySpec(der));
            return new SigningKey(key, publicKeyOf((EdECPrivateKey) key));
        } catch (GeneralSecurityException | IllegalArgumentException | ClassCastException e) {
            throw new PublishException(file + " does not hold an Ed25519 private key", e);
        }
    }

    /**
     * Reads a key file to sign with. A key that others can read is no longer secret to them, and
     * one they can write could be swapped: either is refused, with the command that fixes it.
     */
    public static SigningKey loadForSigning(Path file) throws PublishException {
        SigningKey key = load(file);
        try {
            if (Files.exists(file)
                    && file.getFileSystem().supportedFileAttributeViews().contains("posix")) {
                Set<PosixFilePermission> permissions = Files.getPosixFilePermissions(file);
                Set<PosixFilePermission> open = EnumSet.noneOf(PosixFilePermission.class);
                for (PosixFilePermission p : permissions) {
                    if (!p.name().startsWith("OWNER_")) open.add(p);
                }
                if (!open.isEmpty()) {
                    throw new PublishException("the signing key " + file + " is open to group or others ("
                            + PosixFilePermissions.toString(permissions) + "); a signing key must be readable by "
                            + "its owner only: run chmod 600 " + file + " (and make a new key if others may have "
                            + "read it)");
                }
            }
        } catch (IOException e) {
            throw new PublishException(
                    "cannot read the permissions of the signing key " + file + ": " + e.getMessage(), e);
        }
        return key;
    }

    /** Writes the private key to a new file that only its owner can read; an existing file is never replaced. */
    public void saveNew(Path file) throws PublishException {
        String pem = PEM_BEGIN + "\n"
                + Base64.getMimeEncoder(64, "\n".getBytes(StandardCharsets.US_ASCII))
                        .encodeToString(privateKey.getEncoded())
                + "\n" + PEM_END + "\n";
        try {
            AtomicFiles.createSecret(file, pem.getBytes(StandardCharsets.US_ASCII));
        } catch (FileAlreadyExistsException e) {
            throw new PublishException(file + " already exists; a key file is never overwritten");
        } catch (IOException e) {
            throw new PublishException("cannot write the signing key " + file + ": " + e.getMessage(), e);
        }
    }

    /** The public key as the installer's preset configuration and subchannels carry it: Base64 of X.509. */
    public String publicKeyBase64() {
        return Base64.getEncoder().encodeToString(publicKey.getEncoded());
    }

    /** The raw 64-byte Ed25519 signature of the bytes. */
    public byte[] sign(byte[] bytes) {
        try {
            Signature signature = Signature.getInstance(ALGORITHM);
            signature.initSign(privateKey);
            signature.update(bytes);
            return signature.sign();
        } catch (GeneralSecurityException e) {
            throw new IllegalStateException("signing failed", e);
        }
    }

    /** The signature of a document's text, made over the bytes that installations check. */
    public byte[] sign(String text) {
        return sign(SignatureCheck.signedBytes(text));
    }

    /**
     * The Java API does not derive an Ed25519 public key from a private one, but
     * its key generator makes the key pair of the 32 random bytes it draws; given
     * the private key's seed as those bytes, it makes this key's pair.
     */
    private static PublicKey publicKeyOf(EdECPrivateKey key) throws GeneralSecurityException {
        byte[] seed = key.getBytes().orElseThrow(() -> new GeneralSecurityException("the private key has no bytes"));
        KeyPairGenerator generator = KeyPairGenerator.getInstance(ALGORITHM);
        generator.initialize(NamedParameterSpec.ED25519, new SecureRandom() {
            @Override
            public void nextBytes(byte[] bytes) {
                System.arraycopy(seed, 0, bytes, 0, Math.min(seed.length, bytes.length));
            }
        });
        PublicKey derived = generator.generateKeyPair().getPublic();
        // A changed generator would otherwise go unnoticed until every installation refused the documents.
        byte[] probe = "velmora-publish key check".getBytes(StandardCharsets.US_ASCII);
        Signature signature = Signature.getInstance(ALGORITHM);
        signature.initSign(key);
        signature.update(probe);
        byte[] signed = signature.sign();
        signature.initVerify(derived);
        signature.update(probe);
        if (!signature.verify(signed)) throw new GeneralSecurityException("cannot work out the public key");
        return derived;
    }
}
