package velmora.testkit.proxy;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import velmora.common.AtomicFiles;

/**
 * Starts squid on its own for tests that are not Java themselves:
 * {@code java -cp velmora-testkit.jar velmora.testkit.proxy.SquidMain [--port-file F] HOST...}.
 * The proxy resolves each HOST to 127.0.0.1; it prints its address and its access log's path,
 * writes its port to the port file when asked, and runs until the process is ended, when squid
 * and its files go with it.
 */
public final class SquidMain {
    public static void main(String[] args) throws Exception {
        Path portFile = null;
        List<String> hosts = new ArrayList<>();
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals("--port-file") && i + 1 < args.length) {
                portFile = Path.of(args[++i]);
            } else if (args[i].startsWith("-")) {
                System.err.println("usage: SquidMain [--port-file FILE] HOST...");
                System.exit(2);
            } else {
                hosts.add(args[i]);
            }
        }
        Squid squid = Squid.start(hosts);
        Runtime.getRuntime().addShutdownHook(new Thread(squid::close));
        System.out.println("proxy " + squid.address());
        System.out.println("access log " + squid.accessLogFile());
        if (portFile != null) {
            AtomicFiles.writeString(portFile, Integer.toString(squid.port()));
        }
        Thread.currentThread().join();
    }
}
