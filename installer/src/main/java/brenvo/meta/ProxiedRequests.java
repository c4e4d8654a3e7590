package brenvo.meta;

import com.github.mizosoft.methanol.Methanol;
import java.io.IOException;
import java.net.URI;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import velmora.common.FutureFailures;
import velmora.common.proxy.ProxyFailures;
import velmora.common.proxy.ProxyRoute;
import velmora.common.proxy.ProxyRule;

/**
 * The outermost step of every request: a proxy setting that cannot be used fails the request
 * with its reason (instead of a quiet direct connection), and what the proxy did wrong (not
 * reachable, refused, wants credentials) is told in words that name the proxy.
 */
final class ProxiedRequests implements Methanol.Interceptor {
    private final ProxyRule rule;

    ProxiedRequests(ProxyRule rule) {
        this.rule = rule;
    }

    @Override
    public <T> HttpResponse<T> intercept(HttpRequest request, Chain<T> chain) throws IOException, InterruptedException {
        ProxyRoute route = usableRoute(request.uri());
        try {
            return checked(route, request.uri(), chain.forward(request));
        } catch (IOException e) {
            throw explained(route, request.uri(), e) instanceof IOException io ? io : e;
        }
    }

    @Override
    public <T> CompletableFuture<HttpResponse<T>> interceptAsync(HttpRequest request, Chain<T> chain) {
        URI address = request.uri();
        ProxyRoute route;
        try {
            route = usableRoute(address);
        } catch (IOException e) {
            return CompletableFuture.failedFuture(e);
        }
        return chain.forwardAsync(request).handle((response, failure) -> {
            if (failure != null) {
                throw new CompletionException(explained(route, address, FutureFailures.unwrap(failure)));
            }
            try {
                return checked(route, address, response);
            } catch (IOException e) {
                throw new CompletionException(e);
            }
        });
    }

    private ProxyRoute usableRoute(URI address) throws IOException {
        ProxyRoute route = rule.route(address);
        if (route.problem() != null) throw new IOException(route.problem());
        return route;
    }

    private static <T> HttpResponse<T> checked(ProxyRoute route, URI address, HttpResponse<T> response)
            throws IOException {
        if (route.proxy() == null) return response;
        var message = ProxyFailures.forStatus(route.proxy(), address, response.statusCode());
        if (message.isPresent()) throw new IOException(message.get());
        return response;
    }

    private static Throwable explained(ProxyRoute route, URI address, Throwable failure) {
        return route.proxy() == null ? failure : ProxyFailures.explain(route.proxy(), address, failure);
    }
}
