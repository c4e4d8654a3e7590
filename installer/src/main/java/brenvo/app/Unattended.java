package brenvo.app;

import brenvo.installer.Installations;
import brenvo.installer.InstalledPack;
import brenvo.installer.Launcher;
import brenvo.installer.LauncherHandler;
import brenvo.installer.LauncherType;
import brenvo.installer.PackRemoval;
import brenvo.installer.vanilla.VanillaLauncherHandler;
import brenvo.meta.MetaHttpClient;
import brenvo.meta.UpdateMeta;
import brenvo.model.AgentConfig;
import brenvo.util.HandledFailures;
import brenvo.util.Lang;
import java.io.IOException;
import java.io.PrintStream;
import java.net.http.HttpClient;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import java.util.Set;
import java.util.concurrent.CancellationException;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.stream.Collectors;
import mjson.Json;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;

/**
 * Installing, removing and reporting without a window, for admins and scripts:
 * {@code --install}, {@code --uninstall} and {@code --status}. Runs the same handlers
 * and the same configuration refresh as the window; touches nothing of the windowing
 * toolkit, so a headless runtime without a display serves. Exit status 0 done, 1 failed
 * (the reason on standard error), 2 the official launcher is open and --yes was not given.
 */
final class Unattended {
    private static final Logger LOGGER = LoggerFactory.getLogger("Velmora Installer");
    static final String USAGE = """
            usage: java -jar installer.jar --install --launcher TYPE[=ROOT] [--profile-name NAME] [--yes]
                   java -jar installer.jar --uninstall --launcher TYPE[=ROOT] [--profile-name NAME] [--yes]
                   java -jar installer.jar --status [--launcher TYPE[=ROOT]] [--json]
              TYPE is VANILLA, XBOX or PRISM; without ROOT the first launcher of that kind found is used.
              --yes goes on while the Minecraft launcher is open (exit status 2 otherwise).""";
    private static final long INSTALL_LIMIT_MINUTES = 30;
    private static final long QUESTION_LIMIT_SECONDS = 30;

    private enum Mode {
        INSTALL,
        UNINSTALL,
        STATUS
    }

    /** A failure to report on standard error with status 1. */
    private static final class Refusal extends Exception {
        Refusal(String message) {
            super(message);
        }
    }

    private record Options(
            Mode mode,
            Optional<String> launcher,
            Optional<String> profileName,
            boolean yes,
            boolean json,
            Optional<AgentConfig> agentConfig) {
        static Options read(String[] args) throws Refusal {
            List<String> words = Arrays.asList(args);
            Set<Mode> modes = new LinkedHashSet<>();
            Optional<String> launcher = Optional.empty();
            Optional<String> profileName = Optional.empty();
            Optional<AgentConfig> agentConfig = Optional.empty();
            boolean yes = false;
            boolean json = false;
            for (int i = 0; i < words.size(); i++) {
                String word = words.get(i);
                switch (word) {
                    case "--install" -> modes.add(Mode.INSTALL);
                    case "--uninstall" -> modes.add(Mode.UNINSTALL);
                    case "--status" -> modes.add(Mode.STATUS);
                    case "--yes" -> yes = true;
                    case "--json" -> json = true;
                    case "--launcher" -> launcher = Optional.of(valueAfter(words, i++));
                    case "--profile-name" -> profileName = Optional.of(valueAfter(words, i++));
                    case "--agent-config" -> {
                        try {
                            agentConfig = Optional.of(AgentConfig.parseB64(valueAfter(words, i++)));
                        } catch (RuntimeException e) {
                            throw new Refusal("--agent-config: " + e.getMessage());
                        }
                    }
                    default -> throw new Refusal("unknown argument " + word);
                }
            }
            if (modes.size() != 1) {
                throw new Refusal("give one of --install, --uninstall and --status");
            }
            Mode mode = modes.iterator().next();
            if (mode != Mode.STATUS && launcher.isEmpty()) {
                throw new Refusal(
                        "--launcher TYPE[=ROOT] is needed with --" + mode.name().toLowerCase(Locale.ROOT));
            }
            if (json && mode != Mode.STATUS) {
                throw new Refusal("--json goes with --status only");
            }
            if (mode == Mode.STATUS && (profileName.isPresent() || yes || agentConfig.isPresent())) {
                throw new Refusal("--status takes only --launcher and --json");
            }
            if (mode == Mode.UNINSTALL && agentConfig.isPresent()) {
                throw new Refusal("--agent-config goes with --install only");
            }
            if (profileName.isPresent() && profileName.get().isBlank()) {
                throw new Refusal("--profile-name must not be empty");
            }
            return new Options(mode, launcher, profileName, yes, json, agentConfig);
        }

        private static String valueAfter(List<String> words, int at) throws Refusal {
            if (at + 1 >= words.size()) {
                throw new Refusal(words.get(at) + " needs a value");
            }
            return words.get(at + 1);
        }

        /** The installation's name: from --profile-name as the settings dialog makes it, else the preset's. */
        String installName() {
            return profileName
                    .map(AgentConfig::installIdFromDisplayName)
                    .orElse(App.DEFAULT_AGENT_CONFIG.installName());
        }
    }

    private Unattended() {}

    /** True when the command line asks for one of the modes without a window. */
    static boolean isRequested(String[] args) {
        List<String> words = Arrays.asList(args);
        return words.contains("--install") || words.contains("--uninstall") || words.contains("--status");
    }

    /** Runs the mode the command line asks for and answers the exit status. */
    static int run(String[] args, AppEnvironment environment, PrintStream out, PrintStream err) {
        Options options;
        try {
            options = Options.read(args);
        } catch (Refusal e) {
            err.println("error: " + e.getMessage());
            err.println(USAGE);
            return 1;
        }
        try {
            return switch (options.mode()) {
                case INSTALL -> install(options, environment, out, err);
                case UNINSTALL -> uninstall(options, environment, out, err);
                case STATUS -> status(options, environment, out);
            };
        } catch (Refusal e) {
            err.println("error: " + e.getMessage());
            return 1;
        }
    }

    // --- Install ---

    private static int install(Options options, AppEnvironment environment, PrintStream out, PrintStream err)
            throws Refusal {
        Launcher launcher = resolveLauncher(options.launcher().orElseThrow(), environment);
        App app = new App(Optional.of(List.of(launcher)), options.agentConfig(), false, environment);
        try {
            options.profileName()
                    .ifPresent(name -> app.updatePresetAgentConfig(
                            config -> config.withInstallName(AgentConfig.installIdFromDisplayName(name), name)));
            LOGGER.info("Selected launcher {}, installing without a window", launcher);
            out.println(Lang.get("window.installer.message.installingto", launcher));
            out.flush();

            // The same refresh the window waits for before it installs.
            LOGGER.info("Updating preset agent config to use latest subchannel...");
            AgentConfig config;
            try {
                config = app.refreshPresetAgentConfig().get(INSTALL_LIMIT_MINUTES, TimeUnit.MINUTES);
            } catch (ExecutionException | TimeoutException e) {
                LOGGER.error("Error in install", e);
                err.println(
                        Lang.get("error.installing.title") + ": could not get the latest subchannel: " + describe(e));
                return 1;
            }
            LOGGER.info("Preset agent config update complete, let's install!");

            ConsoleFramework framework = new ConsoleFramework(app, environment.launcherOpen(), options.yes(), out);
            CompletableFuture<Void> result =
                    environment.handlers().apply(launcher.launcherType()).install(config, launcher.path(), framework);
            try {
                result.get(INSTALL_LIMIT_MINUTES, TimeUnit.MINUTES);
            } catch (ExecutionException | CancellationException | TimeoutException e) {
                if (Failures.isCancellation(e)) {
                    HandledFailures.log(LOGGER, Level.INFO, "Install cancelled: the launcher is open", e);
                    err.println(launcherOpenMessage());
                    return 2;
                }
                LOGGER.error("Error in install", e);
                err.println(Lang.get("error.installing.title") + ": " + describe(e));
                return 1;
            }
            LOGGER.info("Install done");
            out.println(Lang.get("dialog.installed.message"));
            out.flush();
            return 0;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            err.println("error: interrupted");
            return 1;
        } finally {
            app.shutdownNow();
        }
    }

    // --- Uninstall ---

    private static int uninstall(Options options, AppEnvironment environment, PrintStream out, PrintStream err)
            throws Refusal {
        Launcher launcher = resolveLauncher(options.launcher().orElseThrow(), environment);
        boolean official = launcher.launcherType() != LauncherType.PRISM;
        if (official && environment.launcherOpen().getAsBoolean()) {
            if (!options.yes()) {
                LOGGER.warn("Launcher is open and --yes was not given, not going on");
                err.println(launcherOpenMessage());
                return 2;
            }
            LOGGER.warn("Launcher is open, going on as --yes was given");
        }
        String installName = options.installName();
        out.println("Removing " + installName + " from " + launcher);
        PackRemoval removal;
        try {
            removal = Installations.remove(launcher, installName);
        } catch (IOException | RuntimeException e) {
            LOGGER.error("Error in uninstall", e);
            err.println("Problem uninstalling modpack: " + describe(e));
            return 1;
        }
        if (removal.foundNothing()) {
            out.println("Nothing to remove: no installation named " + installName + " in " + launcher);
            return 0;
        }
        removal.removed().forEach(what -> out.println("Removed " + what));
        removal.kept().forEach(path -> out.println("Kept " + path + " (not written by the installer)"));
        out.println("The modpack has been uninstalled.");
        out.flush();
        return 0;
    }

    // --- Status ---

    private static int status(Options options, AppEnvironment environment, PrintStream out) throws Refusal {
        List<Launcher> launchers = options.launcher().isPresent()
                ? List.of(resolveLauncher(options.launcher().get(), environment))
                : environment.discovery().get();
        ExecutorService executor = Executors.newVirtualThreadPerTaskExecutor();
        try {
            HttpClient client = MetaHttpClient.create(environment.services(), executor);
            Map<String, CompletableFuture<String>> latestByService = new HashMap<>();
            Json report = Json.array();
            for (Launcher launcher : launchers) {
                Json installations = Json.array();
                for (InstalledPack pack : Installations.find(launcher)) {
                    String service = pack.config().subchannelInfo().updateUriPrefix();
                    CompletableFuture<String> latest = latestByService.computeIfAbsent(
                            service,
                            s -> new UpdateMeta(client, s, executor, environment.updateOptions())
                                    .getLatestSubchannel());
                    installations.add(statusOf(launcher, pack, latest));
                }
                report.add(Json.object()
                        .set("type", launcher.launcherType().name())
                        .set("name", launcher.toShortString())
                        .set("root", launcher.path().toString())
                        .set("installations", installations));
            }
            if (options.json()) {
                out.println(Json.object().set("launchers", report));
            } else {
                printStatus(report, out);
            }
            out.flush();
            return 0;
        } finally {
            executor.shutdownNow();
        }
    }

    private static Json statusOf(Launcher launcher, InstalledPack pack, CompletableFuture<String> latest) {
        String installed = pack.config().subchannelName();
        Json status = Json.object()
                .set("installName", pack.installName())
                .set("profileName", pack.shownName())
                .set("kind", launcher.launcherType() == LauncherType.PRISM ? "instance" : "profile")
                .set("location", pack.location().toString())
                .set("subchannel", installed)
                .set("updateUrl", pack.config().subchannelInfo().updateUriPrefix());
        try {
            String newest = latest.get(QUESTION_LIMIT_SECONDS, TimeUnit.SECONDS);
            status.set("latestSubchannel", newest).set("newerSubchannelWaits", !newest.equals(installed));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            status.set("latestSubchannel", Json.nil())
                    .set("newerSubchannelWaits", Json.nil())
                    .set("updateCheckError", "interrupted");
        } catch (ExecutionException | TimeoutException e) {
            status.set("latestSubchannel", Json.nil())
                    .set("newerSubchannelWaits", Json.nil())
                    .set("updateCheckError", describe(e));
        }
        return status;
    }

    private static void printStatus(Json report, PrintStream out) {
        if (report.asJsonList().isEmpty()) {
            out.println(Lang.get("error.nolaunchers.title"));
        }
        for (Json launcher : report.asJsonList()) {
            String where = Lang.get(
                    "launcher.installedat",
                    launcher.at("name").asString(),
                    launcher.at("root").asString());
            List<Json> installations = launcher.at("installations").asJsonList();
            if (installations.isEmpty()) {
                out.println(where + ": not installed");
            }
            for (Json pack : installations) {
                String newer;
                if (pack.at("newerSubchannelWaits").isNull()) {
                    newer = "could not ask the update service: "
                            + pack.at("updateCheckError").asString();
                } else if (pack.at("newerSubchannelWaits").asBoolean()) {
                    newer = "newer subchannel waits: "
                            + pack.at("latestSubchannel").asString();
                } else {
                    newer = "up to date";
                }
                out.println(where + ": installed as \"" + pack.at("profileName").asString() + "\" ("
                        + pack.at("kind").asString() + " "
                        + pack.at("installName").asString() + "), subchannel "
                        + pack.at("subchannel").asString() + ", " + newer);
            }
        }
    }

    // --- Shared ---

    /**
     * {@code TYPE} alone: the first launcher of that kind found on this machine.
     * {@code TYPE=ROOT}: that folder, which must hold such a launcher.
     */
    private static Launcher resolveLauncher(String text, AppEnvironment environment) throws Refusal {
        int equals = text.indexOf('=');
        String typeName = equals < 0 ? text : text.substring(0, equals);
        LauncherType type;
        try {
            type = LauncherType.valueOf(typeName.toUpperCase(Locale.ROOT));
        } catch (IllegalArgumentException e) {
            throw new Refusal("unknown launcher type " + typeName + " (use "
                    + Arrays.stream(LauncherType.values()).map(Enum::name).collect(Collectors.joining(", ")) + ")");
        }
        LauncherHandler handler = environment.handlers().apply(type);
        if (equals >= 0) {
            String rootText = text.substring(equals + 1);
            if (rootText.isEmpty()) {
                throw new Refusal("--launcher " + text + " names no folder");
            }
            // The launcher files carry paths built from the root, which must not depend on where this ran.
            Path root = Path.of(rootText).toAbsolutePath().normalize();
            if (!handler.doesLauncherExistAt(root)) {
                throw new Refusal("no " + type.friendlyName() + " at " + root + " (" + whatMarks(type, handler) + ")");
            }
            return new Launcher(type, root);
        }
        List<Launcher> found = new ArrayList<>();
        for (Launcher launcher : environment.discovery().get()) {
            if (launcher.launcherType() == type) {
                found.add(launcher);
            }
        }
        if (found.isEmpty()) {
            throw new Refusal("no " + type.friendlyName() + " found on this machine; name its folder with --launcher "
                    + type.name() + "=<folder>");
        }
        return found.get(0);
    }

    private static String whatMarks(LauncherType type, LauncherHandler handler) {
        if (handler instanceof VanillaLauncherHandler vanilla) {
            return "it holds no " + vanilla.profilesFileName();
        }
        return type == LauncherType.PRISM ? "it holds no instances folder" : "not found there";
    }

    private static String launcherOpenMessage() {
        return Lang.get("dialog.launcheropen.message") + " Or add --yes to go on while it is open.";
    }

    /** The failure's message followed by those of its causes, each once. */
    static String describe(Throwable failure) {
        if (failure instanceof TimeoutException) {
            return "no answer in time";
        }
        Set<String> messages = new LinkedHashSet<>();
        Throwable cause = Failures.unwrap(failure);
        messages.add(Failures.describe(cause));
        for (Throwable next = cause.getCause(); next != null && messages.size() < 8; next = next.getCause()) {
            // Failures.describe may already have named the cause (a refused launcher file).
            String message = next.getMessage();
            if (message != null
                    && !message.isBlank()
                    && messages.stream().noneMatch(shown -> shown.endsWith(": " + message))) {
                messages.add(message);
            }
        }
        return String.join(": ", messages);
    }
}
