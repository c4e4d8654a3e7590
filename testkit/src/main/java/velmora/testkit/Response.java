package velmora.testkit;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * An answer: status, headers and the whole body, or a file whose bytes are
 * streamed from disk as they are sent (never read whole or copied per request).
 */
public record Response(int status, Map<String, String> headers, byte[] body, Path file) {
    public Response(int status, Map<String, String> headers, byte[] body) {
        this(status, headers, body, null);
    }

    /** A file served as it lies on disk. */
    public static Response file(Path file, String contentType) {
        Response r = of(200, new byte[0], contentType);
        return new Response(r.status(), r.headers(), null, file);
    }

    /** The body's bytes, read from the file when it is one (for faults that change them). */
    public byte[] bytes() throws IOException {
        return file != null ? Files.readAllBytes(file) : body;
    }

    public long length() throws IOException {
        return file != null ? Files.size(file) : body.length;
    }

    public static Response ok(byte[] body, String contentType) {
        return of(200, body, contentType);
    }

    public static Response text(int status, String body, String contentType) {
        return of(status, body.getBytes(StandardCharsets.UTF_8), contentType);
    }

    public static Response json(String body) {
        return text(200, body, "application/json");
    }

    public static Response of(int status, byte[] body, String contentType) {
        Map<String, String> headers = new LinkedHashMap<>();
        if (contentType != null) headers.put("Content-Type", contentType);
        return new Response(status, headers, body);
    }

    public static Response notFound() {
        return error(404);
    }

    /** An HTML error page like a real front server's. */
    public static Response error(int status) {
        return text(
                status,
                "<html><head><title>" + status + "</title></head><body><h1>Error " + status + "</h1></body></html>",
                "text/html");
    }

    public static Response redirect(String location) {
        Response r = of(302, new byte[0], null);
        r.headers().put("Location", location);
        return r;
    }
}
