package brenvo.util;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import mjson.Json;
import velmora.common.AtomicFiles;
import velmora.common.FileState;
import velmora.common.JsonSyntaxException;
import velmora.common.StrictJson;

/**
 * Reads and writes JSON documents that belong to someone else (a launcher's profiles, the
 * loader's launch profile) so that every value comes back as it was.
 *
 * <p>mjson's own reader loses data: a number outside a double's range becomes {@code Infinity}
 * (not JSON), {@code 1e5} comes back as {@code 100000.0}, a repeated key keeps only its last
 * value, and an escaped lone surrogate is written raw and becomes {@code ?} in UTF-8. So the
 * shared strict reader ({@link StrictJson}) builds the mjson tree itself, refusing repeated
 * keys with their position, with numbers that keep their text; {@link JsonWriter} writes lone
 * surrogates back as escapes.
 */
public final class LosslessJson {
    /** Larger launcher files than this are refused rather than read into memory, or written. */
    public static final long MAX_FILE_BYTES = 64L * 1024 * 1024;

    private static final String LEFT_AS_IT_IS = "; the file was left as it is";
    private static final byte[] BYTE_ORDER_MARK = {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF};
    /** How often a file another program keeps rewriting is read and changed again before giving up. */
    static final int UPDATE_ATTEMPTS = 5;

    private LosslessJson() {}

    /**
     * A document as read from a file: its tree, the bytes it had, whether it began with a
     * byte-order mark, and the file's state when read (to tell whether it changed since).
     */
    public record Document(Path file, Json root, byte[] original, boolean byteOrderMark, FileState state) {
        /**
         * The document's current tree as compact UTF-8 text, with the byte-order mark it came with;
         * refused when that text would be larger than a launcher file may be.
         */
        public byte[] toBytes() throws RefusedException {
            byte[] prefix = byteOrderMark ? BYTE_ORDER_MARK : new byte[0];
            long length = prefix.length + JsonWriter.length(root);
            if (length > MAX_FILE_BYTES) {
                throw new RefusedException(file + " would be " + length + " bytes after the change, more than the "
                        + (MAX_FILE_BYTES >> 20) + " MiB a launcher file can sensibly hold" + LEFT_AS_IT_IS);
            }
            return JsonWriter.toUtf8(root, prefix, length - prefix.length);
        }
    }

    /** A document we must not change: the message names the file and says where and why. */
    public static final class RefusedException extends IOException {
        private final String reason;
        private final String advice;

        public RefusedException(String reason) {
            this(reason, null);
        }

        /** {@code advice}, when there is one, says what the user can do and closes the message. */
        public RefusedException(String reason, String advice) {
            super(advice == null ? reason : reason + ". " + advice);
            this.reason = reason;
            this.advice = advice;
        }

        RefusedException withReasonAppended(String text) {
            return new RefusedException(reason + text, advice);
        }
    }

    /** What an update does to a document: answers the bytes to write in its place, or null to leave it. */
    @FunctionalInterface
    public interface Change {
        byte[] apply(Document document) throws IOException;
    }

    /**
     * Reads the JSON file {@code file} (following a symbolic link); anything that could not be
     * written back as it was is refused with a {@link RefusedException}.
     */
    public static Document readFile(Path file) throws IOException {
        if (!Files.isRegularFile(file)) {
            throw new RefusedException(file + " is not a regular file" + LEFT_AS_IT_IS);
        }
        long size = Files.size(file);
        if (size > MAX_FILE_BYTES) {
            throw new RefusedException(file + " is " + size + " bytes, more than the " + (MAX_FILE_BYTES >> 20)
                    + " MiB a launcher file can sensibly hold" + LEFT_AS_IT_IS);
        }
        FileState.Read read = FileState.read(file, MAX_FILE_BYTES);
        byte[] bytes = read.bytes();
        boolean bom = bytes.length >= 3
                && bytes[0] == BYTE_ORDER_MARK[0]
                && bytes[1] == BYTE_ORDER_MARK[1]
                && bytes[2] == BYTE_ORDER_MARK[2];
        try {
            return new Document(file, parse(bytes, bom ? 3 : 0, file.toString()), bytes, bom, read.state());
        } catch (RefusedException e) {
            throw e.withReasonAppended(LEFT_AS_IT_IS);
        }
    }

    /**
     * Reads {@code file}, lets {@code change} change it and writes it back, keeping the first
     * original as a backup. Another program (the launcher) may write the file meanwhile: when it
     * is no longer the one read just before ours replaces it, the file is read and changed again,
     * so that program's write is never lost; a file that keeps changing is refused.
     *
     * @return whether the file was written
     */
    public static boolean update(Path file, Change change) throws IOException {
        for (int attempt = 1; ; attempt++) {
            Document document = readFile(file);
            byte[] replacement = change.apply(document);
            if (replacement == null) {
                return false;
            }
            try {
                AtomicFiles.replaceKeepingBackup(file, document.original(), replacement, document.state());
                return true;
            } catch (AtomicFiles.ChangedMeanwhileException e) {
                if (attempt == UPDATE_ATTEMPTS) {
                    throw new IOException(
                            file + " was changed by another program each of the " + UPDATE_ATTEMPTS
                                    + " times Velmora read it, so it was left as that program wrote it."
                                    + " Close the launcher, then install again.",
                            e);
                }
            }
        }
    }

    /**
     * Parses {@code text}; {@code source} names it in a refusal. Numbers keep their text, a
     * repeated key or malformed text is refused with its line and column.
     */
    public static Json parse(String text, String source) throws RefusedException {
        return parse(text.getBytes(StandardCharsets.UTF_8), 0, source);
    }

    private static Json parse(byte[] utf8, int start, String source) throws RefusedException {
        try {
            return StrictJson.read(utf8, start, MjsonTrees.INSTANCE);
        } catch (JsonSyntaxException e) {
            throw new RefusedException(source + (e.hasPlace() ? ": " : " ") + e.getMessage(), e.advice());
        }
    }

    /** Compact JSON text of {@code json}; a lone surrogate in a string is written as an escape. */
    public static String write(Json json) {
        return new String(JsonWriter.toUtf8(json, new byte[0], JsonWriter.length(json)), StandardCharsets.UTF_8);
    }
}
