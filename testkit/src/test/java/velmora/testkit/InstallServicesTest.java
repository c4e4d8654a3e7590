package velmora.testkit;

import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.net.ConnectException;
import java.net.InetAddress;
import java.net.Socket;
import org.junit.jupiter.api.Test;

class InstallServicesTest {
    @Test
    void aFailedStartStopsTheServer() throws IOException {
        World world = new World();
        int port = world.port();
        assertThrows(
                IllegalStateException.class,
                () -> InstallServices.start(world, () -> {
                    throw new IllegalStateException("no update key");
                }));
        assertThrows(ConnectException.class, () -> new Socket(InetAddress.getLoopbackAddress(), port).close());
    }
}
