package velmora.testkit.windows;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.URISyntaxException;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;
import java.util.jar.Attributes;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;

/**
 * Writes the window driver's agent archive: this package's classes, with {@link WindowAgent}
 * as the agent. Nothing else goes in, so the archive loads into any program.
 *
 * <p>{@code java -cp CLASSES velmora.testkit.windows.AgentJar OUT.jar}
 */
public final class AgentJar {
    private static final String PACKAGE = AgentJar.class.getPackageName().replace('.', '/');

    private AgentJar() {}

    public static void main(String[] args) throws IOException {
        if (args.length != 1) {
            System.err.println("usage: AgentJar OUT.jar");
            System.exit(2);
        }
        write(Path.of(args[0]));
    }

    /** Writes the archive (whole, or not at all) and answers its path. */
    public static Path write(Path jar) throws IOException {
        Manifest manifest = new Manifest();
        manifest.getMainAttributes().put(Attributes.Name.MANIFEST_VERSION, "1.0");
        manifest.getMainAttributes().put(new Attributes.Name("Premain-Class"), WindowAgent.class.getName());
        Path parent = jar.toAbsolutePath().getParent();
        Files.createDirectories(parent);
        Path partial = Files.createTempFile(parent, jar.getFileName().toString(), ".part");
        try {
            try (OutputStream file = Files.newOutputStream(partial);
                    JarOutputStream out = new JarOutputStream(file, manifest);
                    Classes classes = Classes.open()) {
                for (Path cls : classes.list()) {
                    out.putNextEntry(new ZipEntry(PACKAGE + "/" + cls.getFileName()));
                    try (InputStream in = Files.newInputStream(cls)) {
                        in.transferTo(out);
                    }
                    out.closeEntry();
                }
            }
            Files.move(partial, jar, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(partial);
        }
        return jar;
    }

    /** This package's class files, in a folder or in an archive on the class path. */
    private record Classes(Path folder, FileSystem archive) implements AutoCloseable {
        static Classes open() throws IOException {
            Path source;
            try {
                source = Path.of(AgentJar.class
                        .getProtectionDomain()
                        .getCodeSource()
                        .getLocation()
                        .toURI());
            } catch (URISyntaxException e) {
                throw new IOException(e);
            }
            if (Files.isDirectory(source)) {
                return new Classes(source.resolve(PACKAGE), null);
            }
            FileSystem archive = FileSystems.newFileSystem(source);
            return new Classes(archive.getPath(PACKAGE), archive);
        }

        List<Path> list() throws IOException {
            try (Stream<Path> files = Files.list(folder)) {
                return files.filter(f -> f.getFileName().toString().endsWith(".class"))
                        .sorted()
                        .toList();
            }
        }

        @Override
        public void close() throws IOException {
            if (archive != null) {
                archive.close();
            }
        }
    }
}
