package velmora.common;

import java.io.EOFException;
import java.io.IOException;
import java.net.ConnectException;
import java.net.NoRouteToHostException;
import java.net.URI;
import java.net.UnknownHostException;
import java.net.http.HttpTimeoutException;
import java.nio.channels.UnresolvedAddressException;
import java.security.cert.CertPathBuilderException;
import java.security.cert.CertPathValidatorException;
import java.security.cert.CertificateException;
import java.security.cert.CertificateExpiredException;
import java.util.Locale;
import java.util.Optional;
import javax.net.ssl.SSLException;

/**
 * Failures of the network in words a person can act on: which address could not be reached, and
 * why (the host name is unknown, the connection was refused, the certificate is not trusted, ...).
 * The HTTP clients name each failure here with its address, outside anything that already told
 * a failure in words of its own (a proxy's); whoever reports a failure finds that text in its
 * causes with {@link #describe}.
 */
public final class NetworkFailures {
    private NetworkFailures() {}

    /** A request that could not reach its service; the message names the address and the cause. */
    public static final class UnreachableException extends IOException {
        public UnreachableException(URI address, String cause, Throwable original) {
            super("Could not reach " + address + ": " + cause, original);
        }
    }

    /**
     * The failure named with its address when the network caused it, else the failure itself.
     * The original stays attached as the cause.
     */
    public static Throwable named(URI address, Throwable failure) {
        return plainCause(address, failure)
                .<Throwable>map(cause -> new UnreachableException(address, cause, failure))
                .orElse(failure);
    }

    /**
     * Why a request to {@code address} failed, in plain words, when the failure is one of the
     * network's: an unknown host name, a refused or closed connection, a certificate the secure
     * connection does not accept.
     */
    public static Optional<String> plainCause(URI address, Throwable failure) {
        // Only the client's own failures: one already told in words (a proxy's, say) is left as it is.
        if (!(failure instanceof ConnectException
                || failure instanceof UnknownHostException
                || failure instanceof SSLException
                || failure instanceof EOFException
                || failure.getClass() == IOException.class && mentions(failure, "received no bytes"))) {
            return Optional.empty();
        }
        String host = address.getHost() == null ? String.valueOf(address) : address.getHost();
        if (has(failure, UnknownHostException.class) || has(failure, UnresolvedAddressException.class)) {
            return Optional.of("the host name " + host + " is unknown");
        }
        if (has(failure, NoRouteToHostException.class) || mentions(failure, "unreachable")) {
            return Optional.of("there is no network route to " + host);
        }
        if (has(failure, ConnectException.class)) {
            // Java's client reports a refusal as a ConnectException, often without a message of its own.
            return Optional.of(
                    "the connection was refused (nothing listens at port " + port(address) + " of " + host + ")");
        }
        if (has(failure, SSLException.class)) {
            return Optional.of(certificateProblem(failure, host));
        }
        if (has(failure, EOFException.class) || mentions(failure, "received no bytes")) {
            return Optional.of("the service closed the connection without an answer");
        }
        return Optional.empty();
    }

    /**
     * The plain text of the first failure in the chain that names an address and a network cause
     * (one named here, or a time limit of the installations' clients), if any.
     */
    public static Optional<String> describe(Throwable failure) {
        for (Throwable t = failure; t != null; t = t.getCause()) {
            if (namesCause(t) && t.getMessage() != null) {
                return Optional.of(t.getMessage());
            }
        }
        return Optional.empty();
    }

    /** Whether this failure itself is one whose message names an address and a network cause. */
    public static boolean namesCause(Throwable failure) {
        return failure instanceof UnreachableException || failure instanceof HttpTimeoutException;
    }

    private static String certificateProblem(Throwable failure, String host) {
        if (has(failure, CertificateExpiredException.class)) {
            return "the certificate of " + host + " has expired";
        }
        if (has(failure, CertPathBuilderException.class) || has(failure, CertPathValidatorException.class)) {
            return "the certificate of " + host + " is not trusted (not signed by an authority this Java trusts)";
        }
        if (has(failure, CertificateException.class)
                && (mentions(failure, "subject alternative") || mentions(failure, "no name matching"))) {
            return "the certificate does not name " + host;
        }
        return "the secure connection to " + host + " failed"
                + lastMessage(failure).map(m -> " (" + m + ")").orElse("");
    }

    private static int port(URI address) {
        if (address.getPort() >= 0) {
            return address.getPort();
        }
        return "https".equalsIgnoreCase(address.getScheme()) ? 443 : 80;
    }

    private static boolean has(Throwable failure, Class<?> kind) {
        for (Throwable t = failure; t != null; t = t.getCause()) {
            if (kind.isInstance(t)) {
                return true;
            }
        }
        return false;
    }

    private static boolean mentions(Throwable failure, String words) {
        for (Throwable t = failure; t != null; t = t.getCause()) {
            String message = t.getMessage();
            if (message != null && message.toLowerCase(Locale.ROOT).contains(words)) {
                return true;
            }
        }
        return false;
    }

    private static Optional<String> lastMessage(Throwable failure) {
        String found = null;
        for (Throwable t = failure; t != null; t = t.getCause()) {
            if (t.getMessage() != null && !t.getMessage().isBlank()) {
                found = t.getMessage();
            }
        }
        return Optional.ofNullable(found);
    }
}
