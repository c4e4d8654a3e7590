import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.LocalDateTime;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * Packs a tiny jar with exactly the entries and manifest we ask for. The stock
 * jar tool adds attributes of its own (Created-By and the like) and takes the
 * timestamps of the files, so it can give neither the exact manifest nor a
 * reproducible archive.
 *
 * Usage: java JarPacker.java OUT.jar CLASSES_DIR Name=Value...
 * The manifest attributes are written in the order given, each ended by CR LF,
 * followed by one empty line. Every entry is deflated.
 */
public final class JarPacker {
    // A fixed DOS time (no extended timestamp field) so that two builds give the same bytes.
    private static final LocalDateTime FIXED_TIME = LocalDateTime.of(2000, 1, 1, 0, 0);

    public static void main(String[] args) throws IOException {
        if (args.length < 2) {
            System.err.println("usage: JarPacker OUT.jar CLASSES_DIR Name=Value...");
            System.exit(2);
        }
        Path out = Path.of(args[0]);
        Path classes = Path.of(args[1]);
        Map<String, String> attributes = new LinkedHashMap<>();
        for (int i = 2; i < args.length; i++) {
            int eq = args[i].indexOf('=');
            if (eq <= 0) throw new IllegalArgumentException("not Name=Value: " + args[i]);
            attributes.put(args[i].substring(0, eq), args[i].substring(eq + 1));
        }
        Files.write(out, pack(classes, attributes));
    }

    static byte[] pack(Path classes, Map<String, String> attributes) throws IOException {
        StringBuilder manifest = new StringBuilder();
        attributes.forEach((k, v) -> manifest.append(k).append(": ").append(v).append("\r\n"));
        manifest.append("\r\n");

        List<Path> dirs = new ArrayList<>();
        List<Path> files = new ArrayList<>();
        try (var walk = Files.walk(classes)) {
            walk.sorted().filter(p -> !p.equals(classes))
                    .forEach(p -> (Files.isDirectory(p) ? dirs : files).add(p));
        }

        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (ZipOutputStream zip = new ZipOutputStream(bytes)) {
            zip.setMethod(ZipOutputStream.DEFLATED);
            put(zip, "META-INF/", new byte[0]);
            put(zip, "META-INF/MANIFEST.MF", manifest.toString().getBytes(StandardCharsets.UTF_8));
            for (Path dir : dirs) put(zip, name(classes, dir) + "/", new byte[0]);
            for (Path file : files) put(zip, name(classes, file), Files.readAllBytes(file));
        }
        return bytes.toByteArray();
    }

    private static String name(Path root, Path p) {
        return root.relativize(p).toString().replace('\\', '/');
    }

    private static void put(ZipOutputStream zip, String name, byte[] data) throws IOException {
        ZipEntry entry = new ZipEntry(name);
        entry.setTimeLocal(FIXED_TIME);
        zip.putNextEntry(entry);
        zip.write(data);
        zip.closeEntry();
    }
}
