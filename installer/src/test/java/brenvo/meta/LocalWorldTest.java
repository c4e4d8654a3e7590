package brenvo.meta;

import brenvo.util.SelfJarUtil;
import java.io.IOException;
import java.util.Optional;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import velmora.testkit.World;
import velmora.testkit.update.UpdateKey;
import velmora.testkit.update.UpdateService;

/** One local world on loopback and one service executor for all tests of a class. */
abstract class LocalWorldTest {
    static World world;
    static ExecutorService executor;

    @BeforeAll
    static void startWorld() throws IOException {
        world = new World();
        executor = Executors.newVirtualThreadPerTaskExecutor();
    }

    @AfterAll
    static void stopWorld() {
        world.close();
        executor.close();
    }

    /** A new update service with a key of its own, mounted into the world at an address of its own. */
    static UpdateService mountedUpdateService() throws IOException {
        UpdateService service = new UpdateService(new UpdateKey());
        service.mountInto(world);
        return service;
    }

    /**
     * The update service at {@code base} as installations read it, from a test run from class
     * folders (no running archive to offer), saving downloads through {@code writer}.
     */
    static UpdateMeta updateMeta(String base, UpdateMeta.ArchiveWriter writer) {
        return new UpdateMeta(
                MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS),
                base,
                executor,
                new UpdateMeta.Options(
                        Optional.empty(),
                        false,
                        () -> {
                            throw new SelfJarUtil.CannotAccessJarException("Path is not a JAR file: classes");
                        },
                        writer));
    }
}
