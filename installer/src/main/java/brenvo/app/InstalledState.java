package brenvo.app;

import brenvo.model.AgentConfig;

/** What an installation holds, in the words the status report and the installer window share. */
final class InstalledState {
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
}
