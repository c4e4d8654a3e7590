package velmora.testkit.runtime;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.TreeMap;
import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.Service;
import velmora.testkit.World;

/**
 * The game vendor's Java runtime metadata, served from runtime directories on
 * disk: the runtime index at its fixed path, one file manifest per runtime and
 * every file as a raw object, each addressed by its SHA-1 like the real
 * service. Which directory serves which platform comes from the system
 * properties {@code velmora.testkit.runtime.<platform>} (for example
 * {@code velmora.testkit.runtime.linux=/tmp/jre}) or from the constructor.
 */
public final class RuntimeService implements Service {
    public static final String INDEX_PATH =
            "/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json";
    public static final String COMPONENT = "java-runtime-delta";
    private static final String PROPERTY_PREFIX = "velmora.testkit.runtime.";

    private final Map<String, Path> runtimes;
    private final Map<String, byte[]> manifests = new LinkedHashMap<>();
    private final Map<String, Path> objects = new LinkedHashMap<>();
    private byte[] index;

    /** For the service loader: runtimes from the system properties. */
    public RuntimeService() {
        this(fromProperties());
    }

    public RuntimeService(Map<String, Path> runtimesByPlatform) {
        this.runtimes = new TreeMap<>(runtimesByPlatform);
    }

    private static Map<String, Path> fromProperties() {
        Map<String, Path> found = new TreeMap<>();
        System.getProperties().stringPropertyNames().stream()
                .filter(name -> name.startsWith(PROPERTY_PREFIX))
                .forEach(
                        name -> found.put(name.substring(PROPERTY_PREFIX.length()), Path.of(System.getProperty(name))));
        return found;
    }

    @Override
    public void mountInto(World world) throws IOException {
        Map<String, RuntimeIndexDocument.Build> builds = new TreeMap<>();
        for (Map.Entry<String, Path> runtime : runtimes.entrySet()) {
            RuntimeManifest manifest = RuntimeManifest.of(runtime.getValue(), world.base());
            byte[] text = manifest.json().getBytes(StandardCharsets.UTF_8);
            String sha1 = Digests.sha1(text);
            manifests.put(sha1, text);
            objects.putAll(manifest.objects());
            builds.put(
                    runtime.getKey(),
                    new RuntimeIndexDocument.Build(
                            world.base() + "/v1/packages/" + sha1 + "/manifest.json", sha1, text.length));
        }
        index = RuntimeIndexDocument.json(builds).getBytes(StandardCharsets.UTF_8);
        world.mount("/v1/", this::handle);
    }

    private Response handle(Request request) throws IOException {
        String path = "/v1/" + request.path();
        if (path.equals(INDEX_PATH)) return Response.ok(index, "application/json");
        String[] parts = path.split("/");
        // /v1/packages/<sha1>/manifest.json and /v1/objects/<sha1>/<name>
        if (parts.length == 5 && parts[2].equals("packages") && manifests.containsKey(parts[3])) {
            return Response.ok(manifests.get(parts[3]), "application/json");
        }
        if (parts.length == 5 && parts[2].equals("objects") && objects.containsKey(parts[3])) {
            return Response.file(objects.get(parts[3]), "application/octet-stream");
        }
        return Response.notFound();
    }
}
