package brenvo.installer;

import brenvo.model.AgentConfig;
import brenvo.model.SubchannelNames;
import brenvo.model.UpdateOrder;
import java.util.List;
import java.util.Optional;
import java.util.OptionalLong;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;

/**
 * An installation over one that is already there (a repair, a script run again, the installer
 * started twice) moves it forward only, by the rule the agent applies to its updates: a mirror
 * serving older signed documents must not roll the player back through the installer either.
 */
public final class InstallOver {
    private static final Logger LOGGER = LoggerFactory.getLogger(InstallOver.class);

    private InstallOver() {}

    /**
     * The configuration to install: {@code requested}, holding at least the agent sequence the
     * existing installation of the same name holds, so an older agent archive is refused too.
     * A first installation is unchanged.
     *
     * @throws SecurityException "Refusing to go back from …", as the agent words it, when the
     *                           requested subchannel is older than the installed one
     */
    public static AgentConfig forward(List<InstalledPack> found, AgentConfig requested) {
        Optional<InstalledPack> existing = found.stream()
                .filter(pack -> pack.installName().equals(requested.installName()))
                .findFirst();
        if (existing.isEmpty()) {
            return requested;
        }
        AgentConfig installed = existing.get().config();
        LOGGER.info(
                "Installing over {}, which holds subchannel {}{}{}",
                existing.get().location(),
                SubchannelNames.quote(installed.subchannelName()),
                installed.subchannelInfo().sequence().isPresent()
                        ? " (sequence " + installed.subchannelInfo().sequence().getAsLong() + ")"
                        : "",
                installed.agentSequence().isPresent()
                        ? " and agent sequence " + installed.agentSequence().getAsLong()
                        : "");
        UpdateOrder.checkMove(installed, requested.subchannelName(), requested.subchannelInfo());
        return requested.withAgentSequence(higher(installed.agentSequence(), requested.agentSequence()));
    }

    private static OptionalLong higher(OptionalLong a, OptionalLong b) {
        if (a.isEmpty()) {
            return b;
        }
        return b.isPresent() && b.getAsLong() > a.getAsLong() ? b : a;
    }
}
