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
        InstallServices services =
                new InstallServices(new World(), new FabricMetaService(), new PrismMetaService(), new UpdateService());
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
