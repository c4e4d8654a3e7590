package brenvo.app;

import brenvo.installer.Launcher;
import brenvo.installer.LauncherHandler;
import brenvo.installer.LauncherType;
import brenvo.meta.ServiceSettings;
import net.fabricmc.installer.launcher.MojangLauncherHelperWrapper;

import java.util.List;
import java.util.function.BooleanSupplier;
import java.util.function.Function;
import java.util.function.Supplier;

/**
 * What the application takes from the machine and the process: service addresses,
 * launcher discovery, the handler of each launcher kind, the launcher-open test and
 * the process exit. {@link #real()} is the running product; tests replace parts.
 */
public record AppEnvironment(ServiceSettings services, Supplier<List<Launcher>> discovery,
                             Function<LauncherType, LauncherHandler> handlers, BooleanSupplier launcherOpen,
                             ProcessExit exit) {
    public static AppEnvironment real() {
        return new AppEnvironment(ServiceSettings.fromSystemProperties(), LauncherHandler::getLaunchers,
                type -> type.handler, MojangLauncherHelperWrapper::isMojangLauncherOpen, System::exit);
    }

    public AppEnvironment withHandlers(Function<LauncherType, LauncherHandler> handlers) {
        return new AppEnvironment(services, discovery, handlers, launcherOpen, exit);
    }

    public AppEnvironment withLauncherOpen(BooleanSupplier launcherOpen) {
        return new AppEnvironment(services, discovery, handlers, launcherOpen, exit);
    }

    public AppEnvironment withExit(ProcessExit exit) {
        return new AppEnvironment(services, discovery, handlers, launcherOpen, exit);
    }
}
