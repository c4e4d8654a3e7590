package brenvo.agent;

import brenvo.model.AgentConfig;
import mjson.Json;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.zip.ZipFile;

/**
 * A pack installed into a sandbox launcher, reduced to what starting the game needs: the
 * game's working directory, the runtime options the launcher puts on the game's command
 * line (read back from the launcher's own files) and where the pack updater should run.
 */
record GameInstall(Path gameDir, List<String> jvmOptions, Path packUpdaterDir, Path agentArchive) {

    /**
     * The official launcher's layout: profiles file in the root, agent and pack updater in the
     * reserved directory, the agent option in the version document's {@code arguments.jvm}.
     */
    static GameInstall vanilla(Path root, AgentConfig config, Path installerJar) throws IOException {
        Files.createDirectories(root);
        Files.writeString(root.resolve("launcher_profiles.json"), "{\"profiles\":{}}");
        Path reserved = Files.createDirectories(root.resolve("velmora-reserved").resolve(config.installName()));
        Path agent = placeArchives(reserved, installerJar);
        String versionId = "velmora-" + config.subchannelInfo().mcVersion();
        Path versionDir = Files.createDirectories(root.resolve("versions").resolve(versionId));
        Json document = Json.object("id", versionId, "mainClass", "net.fabricmc.loader.impl.launch.knot.KnotClient",
                "arguments", Json.object("game", Json.array(), "jvm", Json.array(
                        "-DFabricMcEmu= net.minecraft.client.main.Main ",
                        "-Dfabric.addMods=" + reserved.resolve("mods").toAbsolutePath(),
                        "-javaagent:" + agent + "=" + config.toBase64())));
        Path file = versionDir.resolve(versionId + ".json");
        Files.writeString(file, document.toString());
        return fromVersionDocument(root, file, reserved);
    }

    /**
     * What the official launcher puts on the command line from a version document: its plain
     * runtime options (those with placeholders need a real launcher and are left out). The
     * game runs in the launcher root.
     */
    static GameInstall fromVersionDocument(Path root, Path versionDocument, Path packUpdaterDir) throws IOException {
        Json jvm = Json.read(Files.readString(versionDocument)).at("arguments").at("jvm");
        List<String> options = new ArrayList<>();
        for (Json option : jvm.asJsonList()) {
            if (option.isString() && !option.asString().contains("${")) {
                options.add(option.asString());
            }
        }
        String agentOption = options.stream().filter(o -> o.startsWith("-javaagent:")).findFirst().orElseThrow();
        Path agent = Path.of(agentOption.substring("-javaagent:".length(), agentOption.indexOf('=')));
        return new GameInstall(root, options, packUpdaterDir, root.resolve(agent));
    }

    /**
     * A Prism instance: agent and pack updater in the instance's libraries, the agent attached by
     * the patch {@code velmora.brenvo.json}, the game running in the instance's {@code .minecraft}.
     */
    static GameInstall prism(Path root, AgentConfig config, Path installerJar) throws IOException {
        Path instance = root.resolve("instances").resolve(config.installName());
        Path gameDir = Files.createDirectories(instance.resolve(".minecraft"));
        placeArchives(Files.createDirectories(instance.resolve("libraries")), installerJar);
        Json agent = Json.object("name", "velmora:brenvo:1", "MMC-hint", "local", "MMC-filename", "brenvo.jar",
                "MMC-displayname", "Brenvo", "argument", config.withWorkingDir(gameDir).toBase64());
        Json patch = Json.object("formatVersion", 1, "uid", "velmora.brenvo", "name", "Brenvo",
                "+agents", Json.array(agent));
        Files.writeString(Files.createDirectories(instance.resolve("patches")).resolve("velmora.brenvo.json"),
                patch.toString());
        return fromPrismInstance(instance);
    }

    /**
     * The agent option as Prism builds it from the patch: a local library lives in the instance's
     * {@code libraries} under its {@code MMC-filename}, the argument follows "=", and the game
     * runs in the instance's {@code .minecraft}.
     */
    static GameInstall fromPrismInstance(Path instance) throws IOException {
        Json patch = Json.read(Files.readString(instance.resolve("patches").resolve("velmora.brenvo.json")));
        Json agent = patch.at("+agents").at(0);
        Path archive = instance.resolve("libraries").resolve(agent.at("MMC-filename").asString());
        String argument = agent.at("argument").asString();
        Path gameDir = instance.resolve(".minecraft");
        return new GameInstall(gameDir, List.of("-javaagent:" + archive + "=" + argument), gameDir, archive);
    }

    /** Copies the installer archive as the agent, and the pack updater it carries beside it. */
    private static Path placeArchives(Path dir, Path installerJar) throws IOException {
        Path agent = dir.resolve("brenvo.jar");
        Files.copy(installerJar, agent);
        try (ZipFile zip = new ZipFile(installerJar.toFile());
             InputStream packUpdater = zip.getInputStream(zip.getEntry("unsup/jar"))) {
            Files.copy(packUpdater, dir.resolve("unsup.jar"));
        }
        return agent;
    }

    /** The same install started with another agent argument; null leaves the argument out. */
    GameInstall withAgentArgument(String argument) {
        List<String> options = new ArrayList<>();
        for (String option : jvmOptions) {
            options.add(option.startsWith("-javaagent:")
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
