package brenvo.meta;

import com.github.mizosoft.methanol.Methanol;
import java.net.Authenticator;
import java.net.http.HttpClient;
import java.util.Optional;
import java.util.concurrent.Executor;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.stream.Collectors;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import velmora.common.UserAgent;
import velmora.common.proxy.ProxyAddress;
import velmora.common.proxy.ProxyRule;

/** The HTTP client settings shared by every metadata service. */
public final class MetaHttpClient {
    private static final Logger LOGGER = LoggerFactory.getLogger(MetaHttpClient.class);
    private static final AtomicBoolean PROXIES_LOGGED = new AtomicBoolean();

    private MetaHttpClient() {}

    public static String userAgent(String productUrl) {
        return UserAgent.of(productUrl);
    }

    /**
     * Follows redirects (never from https to http), names the product in the user agent,
     * asks for JSON on every request, offers and undoes gzip and deflate, and runs on
     * {@code executor}, within the settings' {@link HttpLimits}, through this machine's proxy
     * where one applies.
     */
    public static HttpClient create(ServiceSettings settings, Executor executor) {
        return create(settings.productUrl(), executor, settings.httpLimits());
    }

    /** The same within the given limits: connect, response head, and a body that keeps moving. */
    public static HttpClient create(String productUrl, Executor executor, HttpLimits limits) {
        return create(productUrl, executor, limits, PacingClock.SYSTEM, ProxyRule.forThisMachine());
    }

    /** The same with the body's pace measured on {@code clock}. */
    static HttpClient create(String productUrl, Executor executor, HttpLimits limits, PacingClock clock) {
        return create(productUrl, executor, limits, clock, ProxyRule.forThisMachine());
    }

    /** The same through the proxies of the given rule; credentials in a proxy's address answer that proxy only. */
    public static HttpClient create(String productUrl, Executor executor, HttpLimits limits, ProxyRule proxies) {
        return create(productUrl, executor, limits, PacingClock.SYSTEM, proxies);
    }

    private static HttpClient create(
            String productUrl, Executor executor, HttpLimits limits, PacingClock clock, ProxyRule proxies) {
        if (!proxies.proxies().isEmpty() && PROXIES_LOGGED.compareAndSet(false, true)) {
            LOGGER.info(
                    "Requests go through the proxy {} where it applies",
                    proxies.proxies().stream().map(ProxyAddress::described).collect(Collectors.joining(", ")));
        }
        // Before anything of Java's HTTP client is loaded: it reads the tunnel authentication setting once.
        Optional<Authenticator> authenticator = proxies.authenticator();
        Methanol.Builder builder = Methanol.newBuilder();
        authenticator.ifPresent(builder::authenticator);
        return builder.proxy(proxies)
                .interceptor(new ProxiedRequests(proxies))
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
