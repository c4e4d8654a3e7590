package velmora.publish;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * A directory of static files laid out as the update service: any web server
 * or object store that serves it under the update address is the service.
 * Every file is replaced whole, so a served document is never half written, and
 * nothing inside the directory is followed through a symbolic link, so no
 * document lands outside it.
 */
public final class UpdateDirectory {
    public static final String LATEST_SUBCHANNEL = "latest_subchannel";
    public static final String LATEST_BRENVO = "latest_brenvo.json";
    public static final String SIGNATURE_SUFFIX = ".sig";

    private final Path root;
    private final ConfinedDirectory files;

    public UpdateDirectory(Path root) {
        this(root, path -> {}, true);
    }

    /**
     * @param beforeRename    called just before each file is renamed into place
     * @param openDirectories false to check paths instead of opening directories, as on Windows
     */
    UpdateDirectory(Path root, ConfinedDirectory.BeforeRename beforeRename, boolean openDirectories) {
        this.root = root.toAbsolutePath().normalize();
        this.files = new ConfinedDirectory(this.root, beforeRename, openDirectories);
    }

    public Path root() {
        return root;
    }

    public static String infoPath(String subchannel) {
        return "subchannel/" + subchannel + "/info.json";
    }

    /**
     * The file of a service path. A path that leads outside the directory, or through a
     * symbolic link below it, is refused.
     */
    public Path file(String path) {
        Path file = root.resolve(path).normalize();
        if (!file.startsWith(root) || file.equals(root)) {
            throw new IllegalArgumentException("not a path inside the update directory: " + path);
        }
        Path at = root;
        for (Path part : root.relativize(file)) {
            at = at.resolve(part);
            if (Files.isSymbolicLink(at)) {
                throw new IllegalArgumentException(at + " is a symbolic link; nothing inside the update directory "
                        + root + " is followed through one (replace it by the directory or file itself)");
            }
        }
        return file;
    }

    public boolean exists(String path) {
        return Files.isRegularFile(file(path), LinkOption.NOFOLLOW_LINKS);
    }

    public void writeText(String path, String text) {
        writeBytes(path, text.getBytes(StandardCharsets.UTF_8));
    }

    public void writeBytes(String path, byte[] bytes) {
        Path file = file(path);
        try {
            files.write(path, bytes);
        } catch (IOException e) {
            throw new UncheckedIOException("cannot write " + file + ": " + e.getMessage(), e);
        }
    }

    /** Writes a document and its signature beside it (the document's path with ".sig") as one change. */
    public void writeSigned(String path, String text, SigningKey key) {
        Change change = change();
        change.putSigned(path, text, key);
        try {
            change.commit();
        } catch (PublishException e) {
            throw new UncheckedIOException(e.getMessage(), new IOException(e));
        }
    }

    public byte[] read(String path) throws IOException {
        return Files.readAllBytes(file(path));
    }

    /** A change of several files, written by {@link Change#commit()}. */
    public Change change() {
        return new Change();
    }

    private static boolean isLatest(String path) {
        return path.startsWith("latest_");
    }

    /**
     * Several files that change together. Every new file is written (flushed, under a
     * temporary name) before any is put in place; files other than the {@code latest_*}
     * documents are put in place first and the {@code latest_*} documents last, so what the
     * service names switches only once everything it names is there. When putting a
     * file in place fails, every file already replaced is put back as it was (new files stay,
     * named by nothing yet), so the previous deployment stays served whole.
     */
    public final class Change {
        private final Map<String, byte[]> contents = new LinkedHashMap<>();

        public Change put(String path, byte[] bytes) {
            file(path);
            contents.put(path, bytes);
            return this;
        }

        public Change putSigned(String path, String text, SigningKey key) {
            put(path, text.getBytes(StandardCharsets.UTF_8));
            return put(path + SIGNATURE_SUFFIX, key.sign(text));
        }

        /**
         * Writes the change; answers the paths written, in order.
         *
         * @throws PublishException saying which files were written and that the served documents
         *                          are as before, or, when even putting them back failed, which
         *                          documents no longer match
         */
        public List<String> commit() throws PublishException {
            List<String> order = new ArrayList<>();
            contents.keySet().stream().filter(p -> !isLatest(p)).forEach(order::add);
            contents.keySet().stream().filter(UpdateDirectory::isLatest).forEach(order::add);
            Map<String, ConfinedDirectory.Staged> staged = new LinkedHashMap<>();
            Map<String, byte[]> previous = new LinkedHashMap<>();
            List<String> written = new ArrayList<>();
            String current = null;
            try {
                for (String path : order) {
                    current = path;
                    Path target = file(path);
                    if (Files.isRegularFile(target, LinkOption.NOFOLLOW_LINKS)) {
                        previous.put(path, Files.readAllBytes(target));
                    }
                    staged.put(path, UpdateDirectory.this.files.stage(path, contents.get(path)));
                }
                for (String path : order) {
                    current = path;
                    UpdateDirectory.this.files.putInPlace(staged.remove(path));
                    written.add(path);
                }
                return written;
            } catch (IOException | RuntimeException e) {
                staged.values().forEach(ConfinedDirectory::discard);
                throw failure(current, e, written, previous);
            }
        }

        private PublishException failure(
                String failed, Exception cause, List<String> written, Map<String, byte[]> previous) {
            List<String> kept = new ArrayList<>();
            List<String> restored = new ArrayList<>();
            List<String> broken = new ArrayList<>();
            for (String path : written) {
                if (!previous.containsKey(path)) {
                    kept.add(path);
                    continue;
                }
                try {
                    files.write(path, previous.get(path));
                    restored.add(path);
                } catch (IOException | RuntimeException e) {
                    broken.add(path);
                }
            }
            StringBuilder message = new StringBuilder("writing " + failed + " in " + root + " failed: "
                    + (cause.getMessage() != null
                            ? cause.getMessage()
                            : cause.getClass().getSimpleName()));
            message.append(
                    kept.isEmpty()
                            ? "; no new file was written"
                            : "; written: " + String.join(", ", kept)
                                    + " (new files, named by no latest_* document yet)");
            if (!restored.isEmpty()) message.append("; put back as they were: ").append(String.join(", ", restored));
            if (broken.isEmpty()) {
                message.append("; every file that was there is as before, so the previous deployment is served whole");
            } else {
                message.append("; THE DEPLOYMENT IS INCONSISTENT: ")
                        .append(String.join(", ", broken))
                        .append(" changed and could not be put back; run the command again");
            }
            return new PublishException.PartlyDone(message.toString(), cause);
        }
    }
}
