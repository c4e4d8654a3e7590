package brenvo.meta;

import com.github.mizosoft.methanol.Methanol;
import java.net.http.HttpClient;
import java.util.concurrent.Executor;

/** The HTTP client settings shared by every metadata service. */
public final class MetaHttpClient {
    private MetaHttpClient() {}

    public static String userAgent(String productUrl) {
        return "Velmora Brenvo (" + productUrl + ")";
    }

    /**
     * Follows redirects (never from https to http), names the product in the user agent,
     * asks for JSON on every request, offers and undoes gzip and deflate, and runs on
     * {@code executor}, within the settings' {@link HttpLimits}.
     */
    public static HttpClient create(ServiceSettings settings, Executor executor) {
        return create(settings.productUrl(), executor, settings.httpLimits());
    }

    /** The same within the given limits: connect, response head, and a body that keeps moving. */
    public static HttpClient create(String productUrl, Executor executor, HttpLimits limits) {
        return create(productUrl, executor, limits, PacingClock.SYSTEM);
    }

    /** The same with the body's pace measured on {@code clock}. */
    static HttpClient create(String productUrl, Executor executor, HttpLimits limits, PacingClock clock) {
        return Methanol.newBuilder()
                .interceptor(new HttpDeadlines(limits, clock))
                .connectTimeout(limits.connect())
                .headersTimeout(limits.head())
                .userAgent(userAgent(productUrl))
                .defaultHeader("Accept", "application/json")
                .autoAcceptEncoding(true)
                .followRedirects(HttpClient.Redirect.NORMAL)
                .executor(executor)
                .build();
    }
}
