package brenvo.meta;

import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CopyOnWriteArrayList;
import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.World;

/**
 * A cache in front of a service on loopback that still holds some paths from before a publish:
 * a request for such a path without a query gets the held bytes; every other request is
 * forwarded to the service, as a cache forwards what it does not hold.
 */
final class StaleCache implements World.Route {
    private final String origin;
    private final HttpClient client = HttpClient.newHttpClient();
    private final Map<String, byte[]> held = new ConcurrentHashMap<>();
    private final List<Request> requests = new CopyOnWriteArrayList<>();

    /** A cache for the service at {@code origin}, an address ending in "/". */
    StaleCache(String origin) {
        this.origin = origin;
    }

    /** Mounts the cache into the world under {@code prefix} and answers its base address. */
    String mountInto(World world, String prefix) {
        world.mount(prefix, this);
        return world.base() + prefix;
    }

    /** Serves these bytes for the paths from now on, whatever the service holds. */
    StaleCache hold(Map<String, byte[]> paths) {
        held.putAll(paths);
        return this;
    }

    /** Requests that reached the cache, in arrival order. */
    List<Request> requests() {
        return new ArrayList<>(requests);
    }

    @Override
    public Response handle(Request request) throws IOException {
        requests.add(request);
        byte[] stale = held.get(request.path());
        if (stale != null && request.query() == null) {
            return Response.ok(stale, "application/octet-stream");
        }
        return forward(request);
    }

    private Response forward(Request request) throws IOException {
        String query = request.query() == null ? "" : "?" + request.query();
        try {
            HttpResponse<byte[]> response = client.send(
                    HttpRequest.newBuilder(URI.create(origin + request.path() + query))
                            .build(),
                    HttpResponse.BodyHandlers.ofByteArray());
            return Response.of(
                    response.statusCode(),
                    response.body(),
                    response.headers().firstValue("Content-Type").orElse("application/octet-stream"));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IOException(e);
        }
    }
}
