package brenvo.meta;

import java.io.IOException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import velmora.testkit.World;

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
}
