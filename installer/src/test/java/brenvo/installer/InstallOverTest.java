package brenvo.installer;

import static brenvo.installer.InstallFixtures.failureOf;
import static brenvo.installer.InstallFixtures.snapshot;
import static org.junit.jupiter.api.Assertions.assertEquals;

import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import brenvo.util.Verifier;
import java.nio.file.Path;
import java.util.Map;
import java.util.Optional;
import java.util.OptionalLong;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * Installing again over an installation reads what it holds and goes forward only, as the
 * agent does: a mirror that serves the older signed state moves nothing back, a repair and a
 * newer subchannel go through.
 */
@Timeout(60)
class InstallOverTest {
    private static final String AGENT_DOCS = "latest_brenvo.json,latest_brenvo.json.sig,agent/brenvo.jar";

    @TempDir
    Path sandbox;

    private HeadlessApp app;

    @BeforeEach
    void startWorld() throws Exception {
        app = HeadlessApp.inNewWorld(sandbox.resolve("scratch"));
    }

    @AfterEach
    void stopWorld() {
        app.close();
    }

    private AgentConfig config(String subchannel) throws Exception {
        Optional<Verifier> verifier = Verifier.create(Optional.of(app.update().publicKeyBase64()));
        SubchannelInfo info =
                app.updateMeta().getSubchannelInfo(subchannel, verifier).get();
        return new AgentConfig("velmora", Optional.of("Velmora"), subchannel, info, Optional.empty());
    }

    @ParameterizedTest(name = "{0} {1}: {3}")
    @CsvSource(delimiter = '|', textBlock = """
            VANILLA | rollback       | v1 | Refusing to go back from subchannel "v2" (sequence 3) to subchannel "v1" (sequence 2)
            PRISM   | rollback       | v1 | Refusing to go back from subchannel "v2" (sequence 3) to subchannel "v1" (sequence 2)
            VANILLA | older agent    | v2 | Refusing to go back from agent sequence 3 to agent sequence 2
            PRISM   | older agent    | v2 | Refusing to go back from agent sequence 3 to agent sequence 2
            VANILLA | repair         | v2 |
            PRISM   | newer          | v3 |
            """)
    void anInstallationOverAnotherGoesForwardOnly(LauncherType type, String situation, String requested, String refusal)
            throws Exception {
        Path root = InstallFixtures.emptyLauncher(sandbox.resolve("launcher"), type);
        app.update().publishSubchannel("v1", "version=1\n").publishSubchannel("v2", "version=2\n");
        Map<String, byte[]> olderAgent = app.update().capture(AGENT_DOCS.split(","));
        app.update().setAgent("a newer agent archive".getBytes());
        InstallFixtures.await(type.handler.install(config("v2"), root, app));
        assertEquals(
                OptionalLong.of(3),
                type.handler.findInstallations(root).get(0).config().agentSequence());

        switch (situation) {
            case "older agent" -> app.update().replay(olderAgent);
            case "newer" -> app.update().publishSubchannel("v3", "version=3\n");
            default -> {}
        }
        Map<String, String> before = snapshot(root);
        AgentConfig again = config(requested);
        if (refusal == null) {
            InstallFixtures.await(type.handler.install(again, root, app));
            AgentConfig held = type.handler.findInstallations(root).get(0).config();
            assertEquals(requested, held.subchannelName());
            assertEquals(OptionalLong.of(3), held.agentSequence());
        } else {
            Throwable failure = failureOf(type.handler.install(again, root, app));
            assertEquals(refusal, failure.getMessage());
            assertEquals(before, snapshot(root), "nothing was changed");
        }
    }
}
