package brenvo.installer;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import java.util.Optional;
import java.util.TreeMap;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import mjson.Json;

/** Shared pieces of the handler tests. */
public final class InstallFixtures {
    private InstallFixtures() {}

    /** The configuration the shell would install with: the world's "stable" subchannel. */
    public static AgentConfig config(HeadlessApp app, String mcVersion, Optional<String> displayName) {
        SubchannelInfo info = new SubchannelInfo(
                mcVersion,
                "0.17.2",
                app.update().base(),
                "version=1\n",
                Optional.of(app.update().publicKeyBase64()));
        return new AgentConfig("velmora", displayName, "stable", info, Optional.empty());
    }

    public static AgentConfig config(HeadlessApp app) {
        return config(app, "1.21.8", Optional.of("Velmora"));
    }

    /** A launcher root of the kind with nothing in it: an empty profiles document, or no instances. */
    public static Path emptyLauncher(Path dir, LauncherType type) throws IOException {
        Path root = Files.createDirectories(dir);
        switch (type) {
            case PRISM -> Files.createDirectories(root.resolve("instances"));
            case VANILLA -> Files.writeString(root.resolve("launcher_profiles.json"), "{}");
            case XBOX -> Files.writeString(root.resolve("launcher_profiles_microsoft_store.json"), "{}");
        }
        return root;
    }

    public static void await(CompletableFuture<Void> install) throws Exception {
        try {
            install.get(30, TimeUnit.SECONDS);
        } catch (ExecutionException e) {
            throw e.getCause() instanceof Exception cause ? cause : e;
        }
    }

    /** The failure an installation ended with. */
    public static Throwable failureOf(CompletableFuture<Void> install) {
        ExecutionException e = assertThrows(ExecutionException.class, () -> install.get(30, TimeUnit.SECONDS));
        return e.getCause();
    }

    public static Json readJson(Path file) throws IOException {
        return Json.read(Files.readString(file, StandardCharsets.UTF_8));
    }

    /** Every regular file below {@code root} with its content, to compare a tree before and after. */
    public static Map<String, String> snapshot(Path root) throws IOException {
        Map<String, String> files = new TreeMap<>();
        try (Stream<Path> walk = Files.walk(root)) {
            for (Path file : walk.filter(Files::isRegularFile).toList()) {
                files.put(
                        root.relativize(file).toString(),
                        java.util.HexFormat.of().formatHex(Files.readAllBytes(file)));
            }
        }
        return files;
    }

    /** Every step opened was closed, the top-level task last. */
    public static void assertTasksBalanced(HeadlessApp app, String topKey, int steps) {
        var events = app.events();
        assertEquals("start " + topKey, events.get(0));
        assertEquals("expect " + steps, events.get(1));
        assertEquals("close " + topKey, events.get(events.size() - 1));
        long opened = events.stream().filter(e -> e.startsWith("start ")).count();
        long closed = events.stream().filter(e -> e.startsWith("close ")).count();
        assertEquals(opened, closed, events.toString());
    }
}
