package brenvo.installer;

import brenvo.installer.prism.PrismLauncherHandler;
import brenvo.installer.vanilla.VanillaLauncherHandler;
import brenvo.model.AgentConfig;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Prints, for each handler, the median time of an installation against the local
 * world next to the median time the same JVM takes to fetch the same documents
 * and archives, one after another, with a plain HTTP client. Run by
 * bench/handler-install.sh; arguments: a work directory and the number of runs.
 */
public final class HandlerInstallBenchmark {
    private HandlerInstallBenchmark() {}

    @FunctionalInterface
    private interface Run {
        void run(int index) throws Exception;
    }

    public static void main(String[] args) throws Exception {
        Path work = Files.createDirectories(Path.of(args[0]));
        int runs = Integer.parseInt(args[1]);
        try (HeadlessApp app = HeadlessApp.inNewWorld(Files.createTempDirectory(work, "scratch"))) {
            AgentConfig config = InstallFixtures.config(app);
            HttpClient plain = HttpClient.newHttpClient();
            String update = app.update().base();
            List<String> vanillaUrls = List.of(
                    update + "latest_brenvo.json",
                    update + "latest_brenvo.json.sig",
                    update + "agent/brenvo.jar",
                    app.fabric().mirror(0) + "v2/versions/loader/1.21.8/0.17.2/profile/json");
            List<String> prismUrls = new ArrayList<>(vanillaUrls.subList(0, 3));
            for (String uid : List.of(
                    "net.minecraft",
                    "org.lwjgl3",
                    "net.fabricmc.fabric-loader",
                    "net.fabricmc.intermediary",
                    "net.minecraft",
                    "org.lwjgl3")) {
                prismUrls.add(app.prism().base() + uid);
            }

            VanillaLauncherHandler vanilla = new VanillaLauncherHandler("launcher_profiles.json");
            PrismLauncherHandler prism = new PrismLauncherHandler();
            report(
                    "official launcher",
                    runs,
                    i -> InstallFixtures.await(vanilla.install(config, vanillaRoot(work, i), app)),
                    i -> fetchAll(plain, vanillaUrls));
            report(
                    "Prism",
                    runs,
                    i -> InstallFixtures.await(prism.install(config, prismRoot(work, i), app)),
                    i -> fetchAll(plain, prismUrls));
        }
    }

    private static Path vanillaRoot(Path work, int index) throws Exception {
        Path root = Files.createDirectories(work.resolve("minecraft-" + index));
        Files.writeString(root.resolve("launcher_profiles.json"), "{\"profiles\":{}}");
        return root;
    }

    private static Path prismRoot(Path work, int index) throws Exception {
        return Files.createDirectories(work.resolve("prism-" + index).resolve("instances"))
                .getParent();
    }

    private static void fetchAll(HttpClient client, List<String> urls) throws Exception {
        for (String url : urls) {
            HttpResponse<byte[]> response = client.send(
                    HttpRequest.newBuilder(URI.create(url))
                            .header("Accept", "application/json")
                            .build(),
                    HttpResponse.BodyHandlers.ofByteArray());
            if (response.statusCode() != 200) {
                throw new IllegalStateException("HTTP " + response.statusCode() + " for " + url);
            }
        }
    }

    private static void report(String name, int runs, Run install, Run fetch) throws Exception {
        // Warm both paths up first: class loading and connections are not what is measured.
        for (int i = 0; i < 3; i++) {
            install.run(-1 - i);
            fetch.run(i);
        }
        List<Double> installs = new ArrayList<>();
        List<Double> fetches = new ArrayList<>();
        for (int i = 0; i < runs; i++) {
            installs.add(time(install, i));
            fetches.add(time(fetch, i));
        }
        double installMs = median(installs);
        double fetchMs = median(fetches);
        System.out.printf(
                "%-18s install %7.2f ms   plain fetch %7.2f ms   ratio %.2f (goal <= 1.5)%n",
                name, installMs, fetchMs, installMs / fetchMs);
    }

    private static double time(Run run, int index) throws Exception {
        long start = System.nanoTime();
        run.run(index);
        return (System.nanoTime() - start) / 1e6;
    }

    private static double median(List<Double> values) {
        List<Double> sorted = new ArrayList<>(values);
        Collections.sort(sorted);
        return sorted.get(sorted.size() / 2);
    }
}
