package brenvo.app;

import brenvo.installer.AppFramework;
import brenvo.installer.HostEnvironment;
import brenvo.installer.InstallLayout;
import brenvo.installer.InstalledPack;
import brenvo.installer.LauncherHandler;
import brenvo.installer.PackRemoval;
import brenvo.model.AgentConfig;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;

/** A launcher handler whose installation job is the test's: it runs on the application's executor. */
final class StandInHandler implements LauncherHandler {
    @FunctionalInterface
    interface Job {
        void run(AppFramework app) throws Exception;
    }

    private final Job job;
    volatile AgentConfig installedWith;
    volatile Path installedInto;

    StandInHandler(Job job) {
        this.job = job;
    }

    @Override
    public List<Path> potentialLauncherPaths(HostEnvironment environment) {
        return List.of();
    }

    @Override
    public boolean doesLauncherExistAt(Path potentialPath) {
        return false;
    }

    @Override
    public List<InstalledPack> findInstallations(Path launcherPath) {
        return List.of();
    }

    @Override
    public PackRemoval remove(Path launcherPath, String installName) {
        return new PackRemoval(List.of(), List.of());
    }

    @Override
    public InstallLayout layout(Path launcherPath, String installName) {
        return InstallLayout.of(launcherPath, launcherPath, List.of(), List.of(), List.of());
    }

    @Override
    public String launcherMarker() {
        return "nothing";
    }

    @Override
    public CompletableFuture<Void> install(AgentConfig agentConfig, Path launcherPath, AppFramework app) {
        installedWith = agentConfig;
        installedInto = launcherPath;
        return CompletableFuture.runAsync(
                () -> {
                    try {
                        job.run(app);
                    } catch (RuntimeException e) {
                        throw e;
                    } catch (Exception e) {
                        throw new CompletionException(e);
                    }
                },
                app);
    }
}
