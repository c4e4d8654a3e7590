package brenvo.app;

import brenvo.installer.InstallStepException;
import brenvo.util.LosslessJson;
import java.util.LinkedHashSet;
import java.util.Optional;
import java.util.Set;
import java.util.concurrent.CancellationException;
import java.util.concurrent.TimeoutException;
import velmora.common.AtomicFiles;
import velmora.common.FutureFailures;
import velmora.common.NetworkFailures;

/** What the completion handling reads from a failed result. */
final class Failures {
    private Failures() {}

    /** The failure inside the completion wrappers that futures put around it. */
    static Throwable unwrap(Throwable failure) {
        return FutureFailures.unwrap(failure);
    }

    static boolean isCancellation(Throwable failure) {
        return unwrap(failure) instanceof CancellationException;
    }

    /**
     * The text shown after the error box's message: the failure's own message, or for
     * a failure without one its kind in words ("Null pointer exception"), never "null".
     */
    static String describe(Throwable failure) {
        Throwable cause = unwrap(failure);
        String message = cause.getMessage();
        if (message != null && !message.isBlank()) {
            // A step's fixed text says what failed; a refusal of the player's file also says what to do.
            if (cause instanceof InstallStepException
                    && (cause.getCause() instanceof LosslessJson.RefusedException
                            || cause.getCause() instanceof AtomicFiles.ReadOnlyFileException)) {
                return message + ": " + cause.getCause().getMessage();
            }
            // A step's fixed text hides a failure of the network below it: name its address and cause.
            Optional<String> network = NetworkFailures.describe(cause);
            if (network.isPresent() && !message.contains(network.get())) {
                return message + ": " + network.get();
            }
            return message;
        }
        return kindInWords(cause.getClass().getSimpleName());
    }

    /**
     * For a line of its own, such as the modes without a window print: {@link #describe} followed
     * by the messages of the causes, each once; a time limit that passed is "no answer in time".
     */
    static String describeWithCauses(Throwable failure) {
        if (failure instanceof TimeoutException) {
            return "no answer in time";
        }
        Set<String> messages = new LinkedHashSet<>();
        Throwable cause = unwrap(failure);
        messages.add(describe(cause));
        // Below a failure of the network named in plain words lie only the client's own, saying the same less plainly.
        for (Throwable next = NetworkFailures.namesCause(cause) ? null : cause.getCause();
                next != null && !NetworkFailures.namesCause(next) && messages.size() < 8;
                next = next.getCause()) {
            // describe may already have named the cause (a refused launcher file).
            String message = next.getMessage();
            if (message != null
                    && !message.isBlank()
                    && messages.stream().noneMatch(shown -> shown.endsWith(": " + message))) {
                messages.add(message);
            }
        }
        return String.join(": ", messages);
    }

    /** "IllegalStateException" becomes "Illegal state exception"; acronyms stay: "IO exception". */
    static String kindInWords(String simpleName) {
        String[] words = simpleName.split("(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])");
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < words.length; i++) {
            String word = words[i];
            boolean acronym = word.length() > 1 && word.equals(word.toUpperCase(java.util.Locale.ROOT));
            text.append(i == 0 ? "" : " ").append(i == 0 || acronym ? word : word.toLowerCase(java.util.Locale.ROOT));
        }
        return text.isEmpty() ? "Unknown failure" : text.toString();
    }
}
