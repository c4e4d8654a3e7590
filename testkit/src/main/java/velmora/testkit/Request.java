package velmora.testkit;

import com.sun.net.httpserver.Headers;

/**
 * One request as a service sees it: the path below the service's mount point
 * (no leading slash), the full path, the query and the request headers.
 */
public record Request(String method, String path, String fullPath, String query, Headers headers) {
    Request relativeTo(String prefix) {
        return new Request(method, path.substring(prefix.length()), fullPath, query, headers);
    }

    public String header(String name) {
        return headers.getFirst(name);
    }
}
