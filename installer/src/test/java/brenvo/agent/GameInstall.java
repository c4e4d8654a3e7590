package brenvo.agent;

import brenvo.installer.AppFramework;
import brenvo.installer.InstallFixtures;
import brenvo.installer.LauncherType;
import brenvo.model.AgentConfig;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.ZipFile;
import mjson.Json;

/**
 * A pack installed by the real launcher handlers into a sandbox launcher, reduced to what
 * starting the game needs: the game's working directory, the runtime options the launcher
 * puts on the game's command line (read back from the files the handler wrote) and where
 * the pack updater should run.
 */
record GameInstall(Path gameDir, List<String> jvmOptions, Path packUpdaterDir, Path agentArchive) {

    /** The official launcher: the agent option is in the version document, the game runs in the root. */
    static GameInstall vanilla(Path root, AgentConfig config, AppFramework app, Path installerJar) throws Exception {
        Files.createDirectories(root);
        Files.writeString(root.resolve("launcher_profiles.json"), "{\"profiles\":{}}");
        InstallFixtures.await(LauncherType.VANILLA.handler.install(config, root, app));
        Path reserved = root.resolve("velmora-reserved").resolve(config.installName());
        placeCarriedPackUpdater(reserved, installerJar);
        // The launcher starts the version that the pack's profile selects.
        Json profiles = Json.read(Files.readString(root.resolve("launcher_profiles.json")));
        String versionId = profiles.at("profiles")
                .at(config.installName())
                .at("lastVersionId")
                .asString();
        return fromVersionDocument(
                root, root.resolve("versions").resolve(versionId).resolve(versionId + ".json"), reserved);
    }

    /**
     * What the official launcher puts on the command line from a version document: its plain
     * runtime options (those with placeholders need a real launcher and are left out).
     */
    private static GameInstall fromVersionDocument(Path root, Path versionDocument, Path packUpdaterDir)
            throws IOException {
        Json jvm = Json.read(Files.readString(versionDocument)).at("arguments").at("jvm");
        List<String> options = new ArrayList<>();
        for (Json option : jvm.asJsonList()) {
            if (option.isString() && !option.asString().contains("${")) {
                options.add(option.asString());
            }
        }
        String agentOption = options.stream()
                .filter(o -> o.startsWith("-javaagent:"))
                .findFirst()
                .orElseThrow();
        Path agent = Path.of(agentOption.substring("-javaagent:".length(), agentOption.indexOf('=')));
        return new GameInstall(root, options, packUpdaterDir, root.resolve(agent));
    }

    /** A Prism instance: the agent is attached by the patch, the game runs in the instance's {@code .minecraft}. */
    static GameInstall prism(Path root, AgentConfig config, AppFramework app, Path installerJar) throws Exception {
        Files.createDirectories(root.resolve("instances"));
        InstallFixtures.await(LauncherType.PRISM.handler.install(config, root, app));
        Path instance = root.resolve("instances").resolve(config.installName());
        placeCarriedPackUpdater(instance.resolve("libraries"), installerJar);
        return fromPrismInstance(instance);
    }

    /**
     * The agent option as Prism builds it from the patch: a local library lives in the instance's
     * {@code libraries} under its {@code MMC-filename}, and the argument follows "=".
     */
    private static GameInstall fromPrismInstance(Path instance) throws IOException {
        Json patch = Json.read(Files.readString(instance.resolve("patches").resolve("velmora.brenvo.json")));
        Json agent = patch.at("+agents").at(0);
        Path archive =
                instance.resolve("libraries").resolve(agent.at("MMC-filename").asString());
        String argument = agent.at("argument").asString();
        Path gameDir = instance.resolve(".minecraft");
        return new GameInstall(gameDir, List.of("-javaagent:" + archive + "=" + argument), gameDir, archive);
    }

    /**
     * The test framework's scratch copy of the pack updater is a placeholder; the pack updater
     * that the installed archive carries (the test double) takes its place so it can run.
     */
    private static void placeCarriedPackUpdater(Path dir, Path installerJar) throws IOException {
        try (ZipFile zip = new ZipFile(installerJar.toFile());
                InputStream packUpdater = zip.getInputStream(zip.getEntry("unsup/jar"))) {
            Files.copy(packUpdater, dir.resolve("unsup.jar"), StandardCopyOption.REPLACE_EXISTING);
        }
    }

    /** The same install started with another agent argument; null leaves the argument out. */
    GameInstall withAgentArgument(String argument) {
        List<String> options = new ArrayList<>();
        for (String option : jvmOptions) {
            options.add(
                    option.startsWith("-javaagent:")
                            ? "-javaagent:" + agentArchive + (argument == null ? "" : "=" + argument)
                            : option);
        }
        return new GameInstall(gameDir, options, packUpdaterDir, agentArchive);
    }

    /** A file of the game directory, or "" when it does not exist. */
    String read(String name) throws IOException {
        Path file = gameDir.resolve(name);
        return Files.exists(file) ? Files.readString(file, StandardCharsets.UTF_8) : "";
    }
}
