package brenvo.installer.vanilla;

import brenvo.installer.AppFramework;
import brenvo.installer.HostEnvironment;
import brenvo.installer.LauncherHandler;
import brenvo.model.AgentConfig;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.CompletableFuture;

/**
 * The official launcher and its store edition: one game directory, told apart
 * by the profiles file each keeps there.
 */
public final class VanillaLauncherHandler implements LauncherHandler {
    private final String profilesFileName;

    public VanillaLauncherHandler(String profilesFileName) {
        this.profilesFileName = profilesFileName;
    }

    public String profilesFileName() {
        return profilesFileName;
    }

    @Override
    public List<Path> potentialLauncherPaths(HostEnvironment environment) {
        Path home = environment.home();
        return switch (environment.os()) {
            case WINDOWS -> List.of(environment.appData().orElse(home).resolve(".minecraft"));
            case MACOS -> List.of(home.resolve("Library").resolve("Application Support").resolve("minecraft"));
            case LINUX -> List.of(home.resolve(".minecraft"),
                    home.resolve(".var/app/com.mojang.Minecraft/.minecraft"));
        };
    }

    @Override
    public boolean doesLauncherExistAt(Path potentialPath) {
        try {
            return Files.isDirectory(potentialPath) && Files.isRegularFile(potentialPath.resolve(profilesFileName));
        } catch (RuntimeException e) {
            return false;
        }
    }

    @Override
    public CompletableFuture<Void> install(AgentConfig agentConfig, Path launcherPath, AppFramework app) {
        return CompletableFuture.failedFuture(
                new UnsupportedOperationException("Installing into this launcher is not available in this build"));
    }
}
