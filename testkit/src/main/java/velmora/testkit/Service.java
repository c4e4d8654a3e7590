package velmora.testkit;

import java.io.IOException;

/**
 * One service of the local world. Implementations are listed in
 * META-INF/services/velmora.testkit.Service so that {@link Main} mounts them.
 */
public interface Service {
    void mountInto(World world) throws IOException;
}
