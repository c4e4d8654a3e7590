package brenvo.installer.prism;

import brenvo.installer.AppFramework;
import brenvo.installer.LauncherHandler;
import brenvo.model.AgentConfig;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.CompletableFuture;

/** What launchers of Prism's family share: a data directory that holds {@code instances}. */
public abstract class AbstractPrismlikeLauncherHandler implements LauncherHandler {
    private final String launcherName;
    private final String configFileName;

    protected AbstractPrismlikeLauncherHandler(String launcherName, String configFileName) {
        this.launcherName = launcherName;
        this.configFileName = configFileName;
    }

    public String launcherName() {
        return launcherName;
    }

    public String configFileName() {
        return configFileName;
    }

    @Override
    public boolean doesLauncherExistAt(Path potentialPath) {
        try {
            return Files.isDirectory(potentialPath) && Files.isDirectory(potentialPath.resolve("instances"));
        } catch (RuntimeException e) {
            return false;
        }
    }

    @Override
    public CompletableFuture<Void> install(AgentConfig agentConfig, Path launcherPath, AppFramework app) {
        return CompletableFuture.failedFuture(
                new UnsupportedOperationException("Installing into " + launcherName + " is not available in this build"));
    }
}
