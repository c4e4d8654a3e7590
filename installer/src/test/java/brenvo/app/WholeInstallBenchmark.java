package brenvo.app;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import velmora.testkit.InstallServices;
import velmora.testkit.RoundTrips;

/**
 * The whole unattended install (configuration refresh, then installation) of each launcher kind
 * against a far service, every answer a round trip away, next to the same install on plain
 * loopback, interleaved: the difference over the round trip is the number of round trips the
 * install waited for one after another. Printed beside it: the count read from the order of the
 * server's events, and the chain of requests that really depend on each other, with the goal of
 * at most 1.2 times that chain. Run by bench/wan.sh; arguments: a work directory, the number of
 * runs, the round trip in milliseconds.
 */
public final class WholeInstallBenchmark {
    private static final double GOAL = 1.2;

    private WholeInstallBenchmark() {}

    private record Launcher(String type, String name, int chain) {}

    public static void main(String[] args) throws Exception {
        Path work = Files.createDirectories(Path.of(args[0]));
        int runs = Integer.parseInt(args[1]);
        long roundTripMs = Long.parseLong(args[2]);
        List<Launcher> launchers = List.of(
                // latest_subchannel, then info.json, then the loader profile.
                new Launcher("VANILLA", "official launcher", 3),
                // latest_subchannel, then info.json, then the loader's requirement chain of four.
                new Launcher("PRISM", "Prism", 6));
        try (InstallServices services = InstallServices.start()) {
            int run = 0;
            for (Launcher launcher : launchers) {
                install(services, work.resolve("warm-" + run++), launcher.type()); // class loading, connections
                List<Double> near = new ArrayList<>();
                List<Double> far = new ArrayList<>();
                int counted = 0;
                for (int i = 0; i < runs; i++) {
                    services.world().latency(0);
                    near.add(timed(services, work.resolve("near-" + run++), launcher.type()));
                    services.world().latency(roundTripMs);
                    services.world().clearExchanges();
                    far.add(timed(services, work.resolve("far-" + run++), launcher.type()));
                    counted =
                            Math.max(counted, RoundTrips.waited(services.world().exchanges()));
                }
                double waited = (median(far) - median(near)) / roundTripMs;
                System.out.printf(
                        "whole install, %-17s at %d ms round trip: %7.1f ms (%.1f ms on loopback), %.1f round "
                                + "trips waited (%d by the server's event order); chain %d, goal <= %.1f: %s%n",
                        launcher.name(),
                        roundTripMs,
                        median(far),
                        median(near),
                        waited,
                        counted,
                        launcher.chain(),
                        GOAL * launcher.chain(),
                        waited <= GOAL * launcher.chain() ? "met" : "NOT met");
            }
        }
    }

    private static double timed(InstallServices services, Path dir, String type) throws Exception {
        long start = System.nanoTime();
        install(services, dir, type);
        return (System.nanoTime() - start) / 1e6;
    }

    private static void install(InstallServices services, Path dir, String type) throws Exception {
        UnattendedTest.Ending ending = WholeInstall.run(services, dir, type);
        if (ending.status() != 0) {
            throw new IllegalStateException("install into " + type + " failed: " + ending.stderr());
        }
    }

    private static double median(List<Double> values) {
        List<Double> sorted = new ArrayList<>(values);
        Collections.sort(sorted);
        return sorted.get(sorted.size() / 2);
    }
}
