package velmora.testkit;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.URI;
import java.net.URLDecoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentSkipListMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * The local world: one HTTP server on loopback that serves every service the
 * product talks to. Services are mounted under path prefixes; any request may
 * carry fault prefixes (see {@link Faults}) in front of the real path.
 */
public final class World implements AutoCloseable {
    static {
        // Small answers on a kept-alive connection would otherwise wait for
        // the client's delayed acknowledgement (Nagle), some 40 ms each.
        if (System.getProperty("sun.net.httpserver.nodelay") == null) {
            System.setProperty("sun.net.httpserver.nodelay", "true");
        }
    }

    private final HttpServer server;
    private volatile String hostName = "127.0.0.1";
    private Trickle trickle;
    private volatile long latencyMs;
    private final ExecutorService executor = Executors.newVirtualThreadPerTaskExecutor();
    // Keyed by the exchange itself: the server's exchange attributes are shared by its whole context.
    private final Map<HttpExchange, Long> arrivals = new java.util.concurrent.ConcurrentHashMap<>();
    private final java.util.concurrent.atomic.AtomicLong events = new java.util.concurrent.atomic.AtomicLong();
    private final java.util.Queue<RoundTrips.Exchange> exchanges = new java.util.concurrent.ConcurrentLinkedQueue<>();
    // Longest prefix first, so "/a/b/" wins over "/a/".
    private final Map<String, Route> routes = new ConcurrentSkipListMap<>(
            (a, b) -> a.length() != b.length() ? Integer.compare(b.length(), a.length()) : a.compareTo(b));

    /** A service: answers one request whose path is relative to its mount prefix. */
    @FunctionalInterface
    public interface Route {
        Response handle(Request request) throws IOException;
    }

    public World() throws IOException {
        this(0);
    }

    public World(int port) throws IOException {
        server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), port), 64);
        server.setExecutor(executor);
        server.createContext("/", this::dispatch);
        server.start();
    }

    public int port() {
        return server.getAddress().getPort();
    }

    /**
     * Names the world by a host name in the addresses it hands out (services mounted later use
     * it): one that only a proxy resolves, so a client that passes the proxy by fails.
     */
    public World named(String hostName) {
        this.hostName = hostName;
        return this;
    }

    /** Base address without a trailing slash, for example http://127.0.0.1:4711. */
    public String base() {
        return "http://" + hostName + ":" + port();
    }

    public URI uri(String path) {
        return URI.create(base() + (path.startsWith("/") ? path : "/" + path));
    }

    /** Mounts a service under a prefix that starts and ends with "/". */
    public World mount(String prefix, Route route) {
        if (!prefix.startsWith("/") || !prefix.endsWith("/")) {
            throw new IllegalArgumentException("prefix must start and end with /: " + prefix);
        }
        routes.put(prefix, route);
        return this;
    }

    /** Serves fixed bytes at one exact path. */
    public World file(String path, byte[] body, String contentType) {
        int slash = path.lastIndexOf('/');
        String dir = path.substring(0, slash + 1);
        String name = path.substring(slash + 1);
        Route previous = routes.get(dir);
        routes.put(dir, request -> {
            if (request.path().equals(name)) return Response.ok(body, contentType);
            return previous != null ? previous.handle(request) : Response.notFound();
        });
        return this;
    }

    /**
     * Serves the files below {@code root} under a prefix; nothing outside the
     * root is reachable, whatever the request's path says.
     */
    public World directory(String prefix, Path root) {
        Path base = root.toAbsolutePath().normalize();
        return mount(prefix, request -> {
            Path file = base.resolve(URLDecoder.decode(request.path(), StandardCharsets.UTF_8))
                    .normalize();
            if (!file.startsWith(base) || !Files.isRegularFile(file)) return Response.notFound();
            String name = file.getFileName().toString();
            return Response.file(file, name.endsWith(".json") ? "application/json" : "application/octet-stream");
        });
    }

    /**
     * Holds every response head back by this long, as a far server's round trip would: the
     * benchmarks of slow lines use it, since the kernel here has no delay emulation.
     */
    public World latency(long ms) {
        latencyMs = Math.max(0, ms);
        return this;
    }

    long latencyMs() {
        return latencyMs;
    }

    /** The listener that sends heads byte by byte, started on first use. */
    synchronized Trickle trickle() throws IOException {
        if (trickle == null) trickle = new Trickle(this, executor);
        return trickle;
    }

    private void dispatch(HttpExchange exchange) throws IOException {
        arrivals.put(exchange, events.incrementAndGet());
        try (exchange) {
            Faults.serve(exchange, this);
        } finally {
            // An exchange that sent no answer (a dropped one) counts as answered when it ends.
            answering(exchange);
        }
    }

    /** Notes the moment an answer's head is about to leave; before it the client can know nothing of it. */
    void answering(HttpExchange exchange) {
        Long arrived = arrivals.remove(exchange);
        if (arrived != null) {
            exchanges.add(
                    new RoundTrips.Exchange(exchange.getRequestURI().getPath(), arrived, events.incrementAndGet()));
        }
    }

    /** Every request answered since the world started or was last {@link #clearExchanges() cleared}. */
    public List<RoundTrips.Exchange> exchanges() {
        return List.copyOf(exchanges);
    }

    public void clearExchanges() {
        exchanges.clear();
    }

    Response route(Request request) throws IOException {
        String path = request.path();
        for (Map.Entry<String, Route> e : routes.entrySet()) {
            if (path.startsWith(e.getKey())) {
                return e.getValue().handle(request.relativeTo(e.getKey()));
            }
        }
        return Response.notFound();
    }

    @Override
    public void close() {
        server.stop(0);
        synchronized (this) {
            if (trickle != null) trickle.close();
        }
        executor.shutdownNow();
    }
}
