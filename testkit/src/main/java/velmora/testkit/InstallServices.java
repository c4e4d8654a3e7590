package velmora.testkit;

import java.io.IOException;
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

    /** The same services in a world of the caller's (one named by a host name, say). */
    public static InstallServices start(World world) throws IOException {
        InstallServices services =
                new InstallServices(world, new FabricMetaService(), new PrismMetaService(), new UpdateService());
        services.fabric.mountInto(services.world);
        services.prism.mountInto(services.world);
        services.updates.mountInto(services.world);
        return services;
    }

    @Override
    public void close() {
        world.close();
    }
}
