package brenvo.installer;

import brenvo.meta.AgentMeta;
import brenvo.meta.FabricMeta;
import brenvo.meta.PrismMeta;
import brenvo.meta.UpdateMeta;
import java.util.Optional;
import java.util.concurrent.ExecutorService;

/**
 * What the shell lends the engine: an executor for the installation job, the
 * metadata services, progress tasks and the launcher-open confirmation.
 */
public interface AppFramework extends ExecutorService {
    FabricMeta fabricMeta();

    AgentMeta agentMeta();

    UpdateMeta updateMeta();

    /** A new Prism service; the override base address, when present, is tried first. */
    PrismMeta makePrismMeta(Optional<String> override);

    /** True when the installation may go on: the launcher is closed, or the user chose to go on. */
    boolean checkLauncherIsntRunning();

    /** A new top-level progress task titled by the language text of {@code titleKey}. */
    Task start(String titleKey);

    void error(String title, String message, Throwable cause);

    default void error(String message) {
        error(null, message, null);
    }

    default void error(String message, Throwable cause) {
        error(null, message, cause);
    }

    default void error(String title, String message) {
        error(title, message, null);
    }

    /** A unit of progress; closing a step advances its parent by one declared step. */
    interface Task extends AutoCloseable {
        /** Declares that {@code n} steps will follow. */
        Task expect(int n);

        /** Opens a step titled by the language text of {@code key} formatted with {@code args}. */
        Task start(String key, Object... args);

        @Override
        void close();
    }
}
