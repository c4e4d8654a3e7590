package velmora.publish;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import velmora.common.AtomicFiles;

/**
 * A directory of static files laid out as the update service: any web server
 * or object store that serves it under the update address is the service.
 * Every file is replaced whole, so a served document is never half written.
 */
public final class UpdateDirectory {
    public static final String LATEST_SUBCHANNEL = "latest_subchannel";
    public static final String LATEST_BRENVO = "latest_brenvo.json";
    public static final String SIGNATURE_SUFFIX = ".sig";

    private final Path root;

    public UpdateDirectory(Path root) {
        this.root = root.toAbsolutePath().normalize();
    }

    public Path root() {
        return root;
    }

    public static String infoPath(String subchannel) {
        return "subchannel/" + subchannel + "/info.json";
    }

    /** The file of a service path; a path that leads outside the directory is refused. */
    public Path file(String path) {
        Path file = root.resolve(path).normalize();
        if (!file.startsWith(root) || file.equals(root)) {
            throw new IllegalArgumentException("not a path inside the update directory: " + path);
        }
        return file;
    }

    public boolean exists(String path) {
        return Files.isRegularFile(file(path));
    }

    public void writeText(String path, String text) {
        writeBytes(path, text.getBytes(StandardCharsets.UTF_8));
    }

    public void writeBytes(String path, byte[] bytes) {
        Path file = file(path);
        try {
            Files.createDirectories(file.getParent());
            AtomicFiles.write(file, bytes);
        } catch (IOException e) {
            throw new UncheckedIOException("cannot write " + file + ": " + e.getMessage(), e);
        }
    }

    /** Writes a document, then its signature beside it (the document's path with ".sig"). */
    public void writeSigned(String path, String text, SigningKey key) {
        writeText(path, text);
        writeBytes(path + SIGNATURE_SUFFIX, key.sign(text));
    }

    public byte[] read(String path) throws IOException {
        return Files.readAllBytes(file(path));
    }
}
