package velmora.testkit;

import com.sun.net.httpserver.HttpExchange;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.util.zip.DeflaterOutputStream;
import java.util.zip.GZIPOutputStream;

/**
 * Faults on request, written as path prefixes in front of the real path, so a
 * client under test needs nothing but a different address. Prefixes compose,
 * outermost first:
 *
 * <pre>
 *   /_status/CODE/rest      answer CODE with an HTML error page instead
 *   /_redirect/N/rest       N redirects (302) before the real answer
 *   /_redirectto/SCHEME/rest  one redirect (302) to SCHEME://<this host>/rest
 *   /_slowhead/MS/rest      wait MS milliseconds before the status line
 *   /_tricklehead/MS/rest   send the head one byte every MS milliseconds (through a
 *                           listener of its own, reached by one quick redirect)
 *   /_trickleport           answer with that listener's port, for clients that
 *                           go to http://127.0.0.1:PORT/MS/rest themselves
 *   /_slowhops/N/MS/rest    N redirects (302), each waiting MS before its head
 *   /_slowbody/MS/rest      send the head and half the body, wait MS, send the rest
 *   /_trickle/N/MS/rest     send the head, then the body N bytes at a time, one piece
 *                           every MS milliseconds (a slow line that keeps moving)
 *   /_silent/rest           accept the request and never answer (the connection is held
 *                           until the client goes away or ten minutes pass)
 *   /_truncate/rest         announce the whole length, send half, close
 *   /_drop/rest             close the connection without an answer
 *   /_corrupt/rest          flip the bits of the body's first byte
 *   /_gzip/rest             gzip the body when the client accepts it
 *   /_deflate/rest          zlib-deflate the body when the client accepts it
 *   /_gzipbomb/MB           a gzip body that decodes to MB megabytes of zeros, sent
 *                           encoded whether or not the client asked for it
 *   /_endless               a chunked body that never ends, at full speed
 *   /_headers/rest          answer with the request's headers instead, one
 *                           "name: value" line each, names in lower case, sorted
 * </pre>
 */
final class Faults {
    private Faults() {}

    private static final class Plan {
        int status;
        long slowHeadMs;
        long slowBodyMs;
        int trickleBytes;
        long trickleMs;
        boolean truncate;
        boolean drop;
        boolean corrupt;
        String encoding;
    }

    interface Router {
        Response route(Request request) throws IOException;
    }

    static void serve(HttpExchange exchange, World world) throws IOException {
        Router router = world::route;
        String path = exchange.getRequestURI().getRawPath();
        Plan plan = new Plan();
        while (path.startsWith("/_")) {
            String[] parts = path.substring(1).split("/", 3);
            // The rest of the path after a prefix with an argument, and after one without.
            String rest = "/" + (parts.length > 2 ? parts[2] : parts.length > 1 ? parts[1] : "");
            int slash = path.indexOf('/', 1);
            String afterName = slash < 0 ? "/" : path.substring(slash);
            switch (parts[0]) {
                case "_status" -> plan.status = Integer.parseInt(parts[1]);
                case "_slowhead" -> plan.slowHeadMs = Long.parseLong(parts[1]);
                case "_slowbody" -> plan.slowBodyMs = Long.parseLong(parts[1]);
                case "_trickle" -> {
                    String[] piece = (parts.length > 2 ? parts[2] : "").split("/", 2);
                    plan.trickleBytes = Math.max(1, Integer.parseInt(parts[1]));
                    plan.trickleMs = Long.parseLong(piece[0]);
                    rest = "/" + (piece.length > 1 ? piece[1] : "");
                }
                case "_silent" -> {
                    sleep(SILENT_MS);
                    return;
                }
                case "_redirect" -> {
                    int n = Integer.parseInt(parts[1]);
                    String query = exchange.getRequestURI().getRawQuery();
                    String target = (n > 1 ? "/_redirect/" + (n - 1) : "") + rest + (query != null ? "?" + query : "");
                    write(exchange, redirectWithPage(target), plan, world);
                    return;
                }
                case "_redirectto" -> {
                    String host = exchange.getRequestHeaders().getFirst("Host");
                    write(exchange, redirectWithPage(parts[1] + "://" + host + rest), plan, world);
                    return;
                }
                case "_tricklehead" -> {
                    String query = exchange.getRequestURI().getRawQuery();
                    String target = "http://127.0.0.1:" + world.trickle().port() + "/" + parts[1] + rest
                            + (query != null ? "?" + query : "");
                    write(exchange, redirectWithPage(target), plan, world);
                    return;
                }
                case "_trickleport" -> {
                    write(
                            exchange,
                            Response.text(200, Integer.toString(world.trickle().port()), "text/plain"),
                            plan,
                            world);
                    return;
                }
                case "_slowhops" -> {
                    String[] hop = (parts.length > 2 ? parts[2] : "").split("/", 2);
                    int n = Integer.parseInt(parts[1]);
                    long ms = Long.parseLong(hop[0]);
                    String after = "/" + (hop.length > 1 ? hop[1] : "");
                    String target = (n > 1 ? "/_slowhops/" + (n - 1) + "/" + ms : "") + after;
                    plan.slowHeadMs = ms;
                    write(exchange, redirectWithPage(target), plan, world);
                    return;
                }
                case "_gzipbomb" -> {
                    bomb(exchange, Long.parseLong(parts[1]) << 20);
                    return;
                }
                case "_endless" -> {
                    endless(exchange);
                    return;
                }
                case "_truncate" -> {
                    plan.truncate = true;
                    rest = afterName;
                }
                case "_drop" -> {
                    plan.drop = true;
                    rest = afterName;
                }
                case "_corrupt" -> {
                    plan.corrupt = true;
                    rest = afterName;
                }
                case "_gzip" -> {
                    plan.encoding = "gzip";
                    rest = afterName;
                }
                case "_deflate" -> {
                    plan.encoding = "deflate";
                    rest = afterName;
                }
                case "_headers" -> {
                    write(
                            exchange,
                            Response.text(200, headerLines(exchange), "text/plain; charset=utf-8"),
                            plan,
                            world);
                    return;
                }
                default -> {
                    write(exchange, Response.notFound(), plan, world);
                    return;
                }
            }
            path = rest;
        }
        if (plan.drop) {
            // An exception out of the handler makes the server close the connection unanswered.
            throw new IOException("dropped on request");
        }
        Response response = plan.status != 0
                ? Response.error(plan.status)
                : router.route(new Request(
                        exchange.getRequestMethod(),
                        path,
                        path,
                        exchange.getRequestURI().getRawQuery(),
                        exchange.getRequestHeaders()));
        write(exchange, response, plan, world);
    }

    private static void write(HttpExchange exchange, Response response, Plan plan, World world) throws IOException {
        sleep(plan.slowHeadMs + world.latencyMs());
        world.answering(exchange);
        String accepted = exchange.getRequestHeaders().getFirst("Accept-Encoding");
        boolean encode = plan.encoding != null && accepted != null && accepted.contains(plan.encoding);
        boolean changed = plan.corrupt || encode || plan.truncate || plan.slowBodyMs > 0 || plan.trickleBytes > 0;
        response.headers().forEach((k, v) -> exchange.getResponseHeaders().set(k, v));
        boolean head = exchange.getRequestMethod().equals("HEAD");
        if (response.file() != null && !changed) {
            // Streamed from disk: a large file costs no memory and no copy per request.
            long length = response.length();
            exchange.sendResponseHeaders(response.status(), head || length == 0 ? -1 : length);
            if (!head && length > 0) Streams.copy(response.file(), exchange.getResponseBody());
            return;
        }
        byte[] body = response.bytes();
        if (plan.corrupt && body.length > 0) {
            body = body.clone();
            body[0] ^= (byte) 0xff;
        }
        if (encode) {
            body = encode(body, plan.encoding);
            exchange.getResponseHeaders().set("Content-Encoding", plan.encoding);
        }
        exchange.sendResponseHeaders(response.status(), head || body.length == 0 ? -1 : body.length);
        if (head || body.length == 0) return;
        OutputStream out = exchange.getResponseBody();
        int half = body.length / 2;
        if (plan.truncate) {
            out.write(body, 0, half);
            out.flush();
            // Closing short of the announced length makes the server drop the connection.
            throw new IOException("truncated on request");
        }
        if (plan.trickleBytes > 0) {
            for (int at = 0; at < body.length; at += plan.trickleBytes) {
                if (at > 0) sleep(plan.trickleMs);
                out.write(body, at, Math.min(plan.trickleBytes, body.length - at));
                out.flush();
            }
        } else if (plan.slowBodyMs > 0) {
            out.write(body, 0, half);
            out.flush();
            sleep(plan.slowBodyMs);
            out.write(body, half, body.length - half);
        } else {
            out.write(body);
        }
    }

    /** Zeros, gzip-encoded as they are sent, so the kit itself holds next to nothing. */
    private static void bomb(HttpExchange exchange, long decodedBytes) throws IOException {
        exchange.getResponseHeaders().set("Content-Type", "application/octet-stream");
        exchange.getResponseHeaders().set("Content-Encoding", "gzip");
        exchange.sendResponseHeaders(200, 0);
        byte[] zeros = new byte[1 << 20];
        try (OutputStream out = new GZIPOutputStream(exchange.getResponseBody(), 1 << 16)) {
            for (long left = decodedBytes; left > 0; left -= zeros.length) {
                out.write(zeros, 0, (int) Math.min(left, zeros.length));
            }
        }
    }

    /** Sends until the client goes away. */
    private static void endless(HttpExchange exchange) throws IOException {
        exchange.getResponseHeaders().set("Content-Type", "application/octet-stream");
        exchange.sendResponseHeaders(200, 0);
        byte[] piece = new byte[1 << 16];
        java.util.Arrays.fill(piece, (byte) 'x');
        OutputStream out = exchange.getResponseBody();
        for (; ; ) out.write(piece);
    }

    /** A redirect with a short page of its own, as front servers send. */
    private static Response redirectWithPage(String location) {
        Response r =
                Response.text(302, "<html><body><a href=\"" + location + "\">Found</a></body></html>", "text/html");
        r.headers().put("Location", location);
        return r;
    }

    private static String headerLines(HttpExchange exchange) {
        java.util.TreeMap<String, String> lines = new java.util.TreeMap<>();
        exchange.getRequestHeaders()
                .forEach((name, values) ->
                        lines.put(name.toLowerCase(java.util.Locale.ROOT), String.join(", ", values)));
        StringBuilder text = new StringBuilder();
        lines.forEach(
                (name, value) -> text.append(name).append(": ").append(value).append('\n'));
        return text.toString();
    }

    private static byte[] encode(byte[] body, String encoding) throws IOException {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (OutputStream out =
                encoding.equals("gzip") ? new GZIPOutputStream(bytes) : new DeflaterOutputStream(bytes)) {
            out.write(body);
        }
        return bytes.toByteArray();
    }

    /** How long a silent answer holds its connection at most. */
    private static final long SILENT_MS = 600_000;

    static void sleep(long ms) {
        if (ms <= 0) return;
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
