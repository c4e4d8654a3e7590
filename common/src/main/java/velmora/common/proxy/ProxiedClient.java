package velmora.common.proxy;

import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.util.Optional;

/** A plain Java HTTP client on a proxy rule, for code that has no interceptors (the publishing tool). */
public final class ProxiedClient {
    private ProxiedClient() {}

    /**
     * A builder with the rule and, for a proxy with credentials, the authenticator. The authenticator
     * comes first: Java's HTTP client reads the tunnel authentication setting once, when first loaded.
     */
    public static HttpClient.Builder builder(ProxyRule rule) {
        Optional<java.net.Authenticator> authenticator = rule.authenticator();
        HttpClient.Builder builder = HttpClient.newBuilder();
        authenticator.ifPresent(builder::authenticator);
        return builder.proxy(rule);
    }

    /** Sends a request; what the proxy did wrong fails it with an IOException that names the proxy. */
    public static <T> HttpResponse<T> send(
            HttpClient client, ProxyRule rule, HttpRequest request, HttpResponse.BodyHandler<T> body)
            throws IOException, InterruptedException {
        URI address = request.uri();
        ProxyRoute route = rule.route(address);
        if (route.problem() != null) throw new IOException(route.problem());
        HttpResponse<T> response;
        try {
            response = client.send(request, body);
        } catch (IOException e) {
            if (route.proxy() == null) throw e;
            throw ProxyFailures.explain(route.proxy(), address, e) instanceof IOException io ? io : e;
        }
        if (route.proxy() != null) {
            Optional<String> message = ProxyFailures.forStatus(route.proxy(), address, response.statusCode());
            if (message.isPresent()) throw new IOException(message.get());
        }
        return response;
    }
}
