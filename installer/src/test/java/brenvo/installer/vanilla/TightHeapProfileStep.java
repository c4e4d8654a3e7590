package brenvo.installer.vanilla;

import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import java.nio.file.Path;
import java.util.Optional;

/**
 * The install's profile step on its own, for a child JVM with a small heap: prints "written",
 * or "refused: " and the message; an {@link OutOfMemoryError} ends it with status 3.
 */
public final class TightHeapProfileStep {
    private TightHeapProfileStep() {}

    public static void main(String[] args) {
        AgentConfig config = new AgentConfig(
                "velmora",
                Optional.of("Velmora"),
                "stable",
                new SubchannelInfo("1.21.8", "0.17.2", "http://127.0.0.1:9/brenvo/", "version=1\n", Optional.empty()),
                Optional.empty());
        try {
            LauncherProfiles.addTo(Path.of(args[0]), config, "velmora-0.17.2-1.21.8");
            System.out.println("written");
        } catch (OutOfMemoryError e) {
            System.out.println("out of memory");
            System.exit(3);
        } catch (Exception e) {
            System.out.println("refused: " + e.getMessage());
        }
    }
}
