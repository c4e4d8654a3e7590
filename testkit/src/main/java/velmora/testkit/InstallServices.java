package velmora.testkit;

import java.io.IOException;
import java.util.function.Supplier;
import velmora.testkit.fabric.FabricMetaService;
import velmora.testkit.prism.PrismMetaService;
import velmora.testkit.update.UpdateService;

/**
 * A local world serving the three services an installation talks to: the loader metadata
 * mirrors, the Prism metadata and the update service. Closing it stops the world.
 */
public record InstallServices(World world, FabricMetaService fabric, PrismMetaService prism, UpdateService updates)
        implements AutoCloseable {
    public static InstallServices start() throws IOException {
        return start(new World());
    }

    /**
     * The same services in a world of the caller's (one named by a host name, say), which from
     * here on belongs to them: it is closed when they are, and when any step of setting them up fails.
     */
    public static InstallServices start(World world) throws IOException {
        return start(world, UpdateService::new);
    }

    static InstallServices start(World world, Supplier<UpdateService> updates) throws IOException {
        try {
            InstallServices services =
                    new InstallServices(world, new FabricMetaService(), new PrismMetaService(), updates.get());
            services.fabric.mountInto(world);
            services.prism.mountInto(world);
            services.updates.mountInto(world);
            return services;
        } catch (IOException | RuntimeException | Error e) {
            // Nobody else holds the world yet: a server left running here would outlive the test run.
            world.close();
            throw e;
        }
    }

    @Override
    public void close() {
        world.close();
    }
}
