package brenvo.app;

import brenvo.installer.InstalledPack;
import brenvo.model.AgentConfig;
import java.util.List;
import java.util.stream.Collectors;

/** What an installation holds, in the words the status report and the installer window share. */
final class InstalledState {
    /**
     * The installer window's line before what the selected launcher holds. Kept here rather than in
     * the language table, whose texts are fixed as they stand.
     */
    static final String INSTALLED_THERE = "Installed there now: ";

    private InstalledState() {}

    /** "subchannel stable (sequence 2), agent sequence 3", leaving out what the installation does not record. */
    static String describe(AgentConfig installed) {
        StringBuilder text = new StringBuilder("subchannel ").append(installed.subchannelName());
        installed
                .subchannelInfo()
                .sequence()
                .ifPresent(n -> text.append(" (sequence ").append(n).append(')'));
        installed
                .agentSequence()
                .ifPresent(n -> text.append(", agent sequence ").append(n));
        return text.toString();
    }

    /** Each installation by the name the player sees, with what it holds, for one line of the window. */
    static String describe(List<InstalledPack> found) {
        return found.stream()
                .map(pack -> "\"" + pack.shownName() + "\", " + describe(pack.config()))
                .collect(Collectors.joining("; "));
    }
}
