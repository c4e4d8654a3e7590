import mjson.Json;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The command line Prism starts an instance's game with, as far as the pack touches it, one
 * argument a line: java PrismGameCommand.java INSTANCE JAVA CLASSES MAIN_CLASS (with the
 * installer archive on the class path, for its JSON library). Prism takes the instance's
 * components from mmc-pack.json, a component's own file under patches/ in place of its metadata,
 * and puts each "+agents" entry of them on the command line as -javaagent:FILE=ARGUMENT, where a
 * "local" library's file lies in the instance's libraries directory. The game itself (libraries,
 * main class) is replaced by the class directory and main class given. The game's working
 * directory is the instance's .minecraft.
 */
public class PrismGameCommand {
    public static void main(String[] args) throws Exception {
        Path instance = Path.of(args[0]);
        List<String> command = new ArrayList<>(List.of(args[1]));
        Json pack = Json.read(Files.readString(instance.resolve("mmc-pack.json")));
        for (Json component : pack.at("components").asJsonList()) {
            Path patch = instance.resolve("patches").resolve(component.at("uid").asString() + ".json");
            if (!Files.exists(patch)) {
                continue; // from Prism's metadata, which attaches no agent
            }
            Json agents = Json.read(Files.readString(patch)).at("+agents");
            for (Json agent : agents == null ? List.<Json>of() : agents.asJsonList()) {
                if (!"local".equals(agent.at("MMC-hint", "").asString())) {
                    throw new IllegalStateException("the agent is not a local library: " + agent);
                }
                Path file = instance.resolve("libraries").resolve(agent.at("MMC-filename").asString());
                if (!Files.isRegularFile(file)) {
                    throw new IllegalStateException("Prism would not start: no local library " + file);
                }
                String argument = agent.at("argument", "").asString();
                command.add("-javaagent:" + file + (argument.isEmpty() ? "" : "=" + argument));
            }
        }
        command.addAll(List.of("-cp", args[2], args[3]));
        System.out.print(String.join("\n", command) + "\n");
    }
}
