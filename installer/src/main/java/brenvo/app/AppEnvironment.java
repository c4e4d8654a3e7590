package brenvo.app;

import brenvo.installer.Launcher;
import brenvo.installer.LauncherHandler;
import brenvo.installer.LauncherType;
import brenvo.meta.ServiceSettings;
import brenvo.meta.UpdateMeta;
import brenvo.util.DownloadUtil;
import java.util.List;
import java.util.function.BooleanSupplier;
import java.util.function.Function;
import java.util.function.Supplier;
import net.fabricmc.installer.launcher.MojangLauncherHelperWrapper;

/**
 * What the application takes from the machine and the process: service addresses and time
 * limits, the update service's switches (the system properties the engine consults), the
 * scratch directory, launcher discovery, the handler of each launcher kind, the launcher-open
 * test and the process exit. The application reads settings through this and nothing else;
 * {@link #real()} is the running product, and tests replace parts.
 */
public record AppEnvironment(
        ServiceSettings services,
        UpdateMeta.Options updateOptions,
        DownloadUtil scratch,
        Supplier<List<Launcher>> discovery,
        Function<LauncherType, LauncherHandler> handlers,
        BooleanSupplier launcherOpen,
        ProcessExit exit) {
    /**
     * An environment with the update service's switches off (the service is asked, the agent
     * downloaded) and a scratch directory of its own in the system's temporary location.
     */
    public AppEnvironment(
            ServiceSettings services,
            Supplier<List<Launcher>> discovery,
            Function<LauncherType, LauncherHandler> handlers,
            BooleanSupplier launcherOpen,
            ProcessExit exit) {
        this(services, new DownloadUtil(), discovery, handlers, launcherOpen, exit);
    }

    /** The same with the scratch directory given. */
    public AppEnvironment(
            ServiceSettings services,
            DownloadUtil scratch,
            Supplier<List<Launcher>> discovery,
            Function<LauncherType, LauncherHandler> handlers,
            BooleanSupplier launcherOpen,
            ProcessExit exit) {
        this(services, UpdateMeta.Options.defaults(scratch), scratch, discovery, handlers, launcherOpen, exit);
    }

    public static AppEnvironment real() {
        DownloadUtil scratch = new DownloadUtil();
        Machine machine = new Machine();
        return new AppEnvironment(
                ServiceSettings.fromSystemProperties(),
                UpdateMeta.Options.fromSystemProperties(scratch),
                scratch,
                machine,
                machine,
                machine,
                machine);
    }

    /**
     * Discovery, the handlers, the launcher-open test and the exit of this machine and process in
     * one class: as four method references each would spin a class of its own on the way to the
     * first window.
     */
    private static final class Machine
            implements Supplier<List<Launcher>>, Function<LauncherType, LauncherHandler>, BooleanSupplier, ProcessExit {
        @Override
        public List<Launcher> get() {
            return LauncherHandler.getLaunchers();
        }

        @Override
        public LauncherHandler apply(LauncherType type) {
            return type.handler;
        }

        @Override
        public boolean getAsBoolean() {
            return MojangLauncherHelperWrapper.isMojangLauncherOpen();
        }

        @Override
        public void exit(int status) {
            System.exit(status);
        }
    }

    public AppEnvironment withUpdateOptions(UpdateMeta.Options updateOptions) {
        return new AppEnvironment(services, updateOptions, scratch, discovery, handlers, launcherOpen, exit);
    }
}
