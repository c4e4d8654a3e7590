package velmora.common;

/**
 * The largest body, in bytes once decoded, of each kind of document the update service serves,
 * each fitted to what it holds. A service may trickle a body at just above the rate floor of the
 * time limits (16 KiB/s); these sizes keep such a body within seconds, so a hostile or broken
 * service holds a game start for about a minute at most instead of minutes per document.
 * Installations and the check of a deployed service read by the same figures.
 *
 * @param latestSubchannel the newest subchannel's name, with room for white space around it
 * @param description      a subchannel's description ({@code info.json})
 * @param descriptor       the agent download description ({@code latest_brenvo.json})
 * @param signature        a signature document: 64 bytes of Ed25519 signature
 * @param agentArchive     the agent archive, a few MB; read by installations, never at a game start
 */
public record UpdateDocumentLimits(
        long latestSubchannel, long description, long descriptor, long signature, long agentArchive) {
    public static final UpdateDocumentLimits DEFAULTS =
            new UpdateDocumentLimits(1L << 10, 64L << 10, 16L << 10, 1L << 10, 16L << 20);

    public UpdateDocumentLimits {
        for (long limit : new long[] {latestSubchannel, description, descriptor, signature, agentArchive}) {
            if (limit <= 0) {
                throw new IllegalArgumentException("Document size limits must be positive: " + limit);
            }
        }
    }
}
