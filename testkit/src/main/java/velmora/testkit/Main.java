package velmora.testkit;

import java.nio.file.Path;
import java.util.ServiceLoader;
import velmora.common.AtomicFiles;

/**
 * Starts the local world on its own:
 * {@code java -cp velmora-testkit.jar velmora.testkit.Main [--port N] [--port-file F] [--files DIR]
 * [--latency MS]}.
 * Every {@link Service} found on the class path is mounted; {@code --files}
 * also serves a directory under {@code /files/} (tests write documents there);
 * {@code --latency} holds every response head back by MS milliseconds.
 * Prints the base address, writes the port to the port file when asked, and
 * serves until killed.
 */
public final class Main {
    public static void main(String[] args) throws Exception {
        int port = 0;
        Path portFile = null;
        Path files = null;
        long latencyMs = 0;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--port" -> port = Integer.parseInt(args[++i]);
                case "--port-file" -> portFile = Path.of(args[++i]);
                case "--files" -> files = Path.of(args[++i]);
                case "--latency" -> latencyMs = Long.parseLong(args[++i]);
                default -> {
                    System.err.println("usage: testkit [--port N] [--port-file FILE] [--files DIR] [--latency MS]");
                    System.exit(2);
                }
            }
        }
        World world = new World(port).latency(latencyMs);
        for (Service service : ServiceLoader.load(Service.class)) {
            service.mountInto(world);
        }
        if (files != null) {
            world.directory("/files/", files);
        }
        if (portFile != null) {
            AtomicFiles.writeString(portFile, Integer.toString(world.port()));
        }
        System.out.println(world.base());
        Thread.currentThread().join();
    }
}
