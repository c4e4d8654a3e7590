package brenvo.model;

import java.util.OptionalLong;

/**
 * The rules against rollback and replay of the update service's signed documents.
 * A subchannel description names itself and carries a sequence that the publishing
 * tool makes grow with every description; an agent descriptor carries a sequence of
 * its own. An installation records both, and never moves to a description that is
 * older than what it holds. Documents without the new fields are accepted as long as
 * the installation holds no sequence, so deployments written before keep working.
 */
public final class UpdateOrder {
    private UpdateOrder() {}

    /**
     * Checks a signed subchannel description fetched for {@code fetchedName}.
     *
     * @throws SecurityException when it names another subchannel
     */
    public static void checkName(String fetchedName, SubchannelInfo info) {
        if (info.name().isPresent() && !info.name().get().equals(fetchedName)) {
            throw new SecurityException("The description fetched for subchannel " + SubchannelNames.quote(fetchedName)
                    + " is signed for subchannel "
                    + SubchannelNames.quote(info.name().get()));
        }
    }

    /**
     * Checks a move of an installation from its subchannel to another one.
     *
     * @throws SecurityException "Refusing to go back from …" when the new description is older, or
     *                           carries no sequence while the installation holds one
     */
    public static void checkMove(AgentConfig installed, String latest, SubchannelInfo latestInfo) {
        checkName(latest, latestInfo);
        OptionalLong held = installed.subchannelInfo().sequence();
        if (held.isEmpty()) {
            return;
        }
        String from = "subchannel " + SubchannelNames.quote(installed.subchannelName()) + " (sequence "
                + held.getAsLong() + ")";
        OptionalLong offered = latestInfo.sequence();
        if (offered.isEmpty()) {
            throw new SecurityException("Refusing to go back from " + from + " to subchannel "
                    + SubchannelNames.quote(latest) + ", whose description carries no sequence");
        }
        boolean sameName = latest.equals(installed.subchannelName());
        if (offered.getAsLong() < held.getAsLong() || !sameName && offered.getAsLong() == held.getAsLong()) {
            throw new SecurityException("Refusing to go back from " + from + " to subchannel "
                    + SubchannelNames.quote(latest) + " (sequence " + offered.getAsLong() + ")");
        }
    }

    /**
     * Checks an agent descriptor against the agent an installation holds.
     *
     * @throws SecurityException "Refusing to go back from …" when it is older, or carries no
     *                           sequence while the installation holds one
     */
    public static void checkAgent(OptionalLong installed, BrenvoDownloadInfo offered) {
        if (installed.isEmpty()) {
            return;
        }
        if (offered.sequence().isEmpty()) {
            throw new SecurityException("Refusing to go back from agent sequence " + installed.getAsLong()
                    + " to an agent descriptor that carries no sequence");
        }
        if (offered.sequence().getAsLong() < installed.getAsLong()) {
            throw new SecurityException("Refusing to go back from agent sequence " + installed.getAsLong()
                    + " to agent sequence " + offered.sequence().getAsLong());
        }
    }
}
