package brenvo.app;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import brenvo.installer.Launcher;
import brenvo.installer.LauncherType;
import brenvo.meta.ServiceSettings;
import brenvo.meta.UpdateMeta;
import brenvo.model.AgentConfig;
import brenvo.util.SelfJarUtil;
import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicReference;
import javax.swing.SwingUtilities;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import velmora.testkit.World;
import velmora.testkit.update.UpdateService;

/**
 * The configuration refresh (a worker, when the update service answers) and the settings
 * dialog's OK (the event thread) both change the configuration to install. Whatever order
 * they land in, the refresh's subchannel and the dialog's last name must both survive.
 */
class ConfigurationRaceTest {
    private static final int ROUNDS = 20;
    /** Bounds the event thread's renaming while one refresh is in flight. */
    private static final int MAX_RENAMES = 200_000;

    private World world;
    private UpdateService service;
    private App app;

    @TempDir
    Path root;

    @BeforeEach
    void start() throws Exception {
        world = new World();
        service = new UpdateService();
        service.mountInto(world);
        app = app(new AppEnvironment(
                ServiceSettings.defaults(), List::of, type -> type.handler, () -> false, status -> {}));
    }

    private App app(AppEnvironment environment) {
        AgentConfig preset = App.DEFAULT_AGENT_CONFIG;
        preset = preset.withSubchannel("", preset.subchannelInfo().withUpdateUriPrefix(service.base()));
        return new App(
                Optional.of(List.of(new Launcher(LauncherType.VANILLA, root))),
                Optional.of(preset),
                false,
                environment);
    }

    @AfterEach
    void stop() {
        app.shutdownNow();
        world.close();
    }

    @Test
    void theRefreshFollowsTheSubchannelOverrideTheEnvironmentGives() throws Exception {
        service.putSubchannel("beta", UpdateService.infoJson("1.21.9", "0.17.2", service.base(), "", null));
        service.setLatestSubchannel("stable");
        app.shutdownNow();
        app = app(new AppEnvironment(
                        ServiceSettings.defaults(), List::of, type -> type.handler, () -> false, status -> {})
                .withUpdateOptions(new UpdateMeta.Options(
                        Optional.of(" beta "),
                        false,
                        () -> {
                            throw new SelfJarUtil.CannotAccessJarException("not used");
                        },
                        (bytes, name) -> {
                            throw new IOException("not used");
                        })));
        service.clearRequests();

        AgentConfig refreshed = app.refreshPresetAgentConfig().get(10, TimeUnit.SECONDS);

        assertEquals("beta", refreshed.subchannelName());
        assertEquals("1.21.9", refreshed.subchannelInfo().mcVersion());
        // The override answers instead of the service; the agent's descriptor and archive may be asked
        // for beside the description.
        List<String> requests = service.requests();
        assertTrue(requests.contains("subchannel/beta/info.json"), String.valueOf(requests));
        assertFalse(requests.contains("latest_subchannel"), String.valueOf(requests));
    }

    @Test
    void neitherTheRefreshNorTheSettingsDialogLosesTheOthersChange() throws Exception {
        for (int round = 0; round < ROUNDS; round++) {
            String subchannel = "round-" + round;
            service.putSubchannel(
                    subchannel, UpdateService.infoJson("1.21." + round, "0.17.2", service.base(), "", null));
            service.setLatestSubchannel(subchannel);

            CompletableFuture<AgentConfig> refresh = app.refreshPresetAgentConfig();
            // The user presses OK again and again while the refresh is in flight (at least once).
            AtomicReference<String> lastName = new AtomicReference<>();
            int thisRound = round;
            SwingUtilities.invokeAndWait(() -> {
                int i = 0;
                do {
                    lastName.set("Pack " + thisRound + "." + i);
                    SettingsDialog.applyProfileName(app, lastName.get());
                } while (++i < MAX_RENAMES && !refresh.isDone());
            });
            // Within the limit, or the refresh did not end while the event thread renamed.
            refresh.get(10, TimeUnit.SECONDS);

            AgentConfig now = app.presetAgentConfig();
            assertEquals(subchannel, now.subchannelName(), "the refresh was lost in round " + round);
            assertEquals("1.21." + round, now.subchannelInfo().mcVersion());
            assertEquals(
                    lastName.get(),
                    now.installDisplayName().orElseThrow(),
                    "the settings dialog's name was lost in round " + round);
        }
    }
}
