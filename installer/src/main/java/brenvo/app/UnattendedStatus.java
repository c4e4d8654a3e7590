package brenvo.app;

import brenvo.installer.InstalledPack;
import brenvo.installer.Launcher;
import brenvo.meta.MetaHttpClient;
import brenvo.meta.UpdateMeta;
import java.io.PrintStream;
import java.net.http.HttpClient;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;

/**
 * {@code --status}: the installations in each launcher and whether a newer subchannel waits.
 * Every update service is asked at once, each once however many installations use it, and the
 * report waits for all of them together, so a silent service costs one time limit, not one each.
 */
final class UnattendedStatus {
    private static final long QUESTION_LIMIT_SECONDS = 30;

    private final AppEnvironment environment;
    private final PrintStream out;

    UnattendedStatus(AppEnvironment environment, PrintStream out) {
        this.environment = environment;
        this.out = out;
    }

    int run(UnattendedOptions options) throws UnattendedRefusal {
        List<Launcher> launchers = options.launcher().isPresent()
                ? List.of(LauncherArgument.resolve(options.launcher().get(), environment))
                : environment.discovery().get();
        Map<Launcher, List<InstalledPack>> found = new LinkedHashMap<>();
        for (Launcher launcher : launchers) {
            found.put(
                    launcher,
                    environment.handlers().apply(launcher.launcherType()).findInstallations(launcher.path()));
        }
        ExecutorService executor = Executors.newVirtualThreadPerTaskExecutor();
        try {
            HttpClient client = MetaHttpClient.create(environment.services(), executor);
            Map<String, CompletableFuture<String>> latestByService = new LinkedHashMap<>();
            found.values().stream()
                    .flatMap(List::stream)
                    .forEach(pack -> latestByService.computeIfAbsent(
                            pack.config().subchannelInfo().updateUriPrefix(),
                            service -> new UpdateMeta(client, service, executor, environment.updateOptions())
                                    .getLatestSubchannel()));
            awaitAll(latestByService.values());

            List<StatusReport.LauncherStatus> report = new ArrayList<>();
            found.forEach((launcher, packs) -> report.add(new StatusReport.LauncherStatus(
                    launcher,
                    packs.stream()
                            .map(pack -> statusOf(
                                    pack,
                                    latestByService.get(
                                            pack.config().subchannelInfo().updateUriPrefix())))
                            .toList())));
            StatusReport status = new StatusReport(report);
            if (options.json()) {
                out.println(status.toJson());
            } else {
                status.print(out);
            }
            out.flush();
            return 0;
        } finally {
            executor.shutdownNow();
        }
    }

    /** Waits until every answer is in or the one time limit has passed. */
    private static void awaitAll(Iterable<CompletableFuture<String>> answers) {
        List<CompletableFuture<String>> all = new ArrayList<>();
        answers.forEach(all::add);
        try {
            CompletableFuture.allOf(all.toArray(CompletableFuture[]::new))
                    .get(QUESTION_LIMIT_SECONDS, TimeUnit.SECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (ExecutionException | TimeoutException e) {
            // Each answer's own failure, or its absence, is read below.
        }
    }

    private static StatusReport.PackStatus statusOf(InstalledPack pack, CompletableFuture<String> latest) {
        if (!latest.isDone()) {
            return StatusReport.PackStatus.unanswered(
                    pack, Thread.currentThread().isInterrupted() ? "interrupted" : "no answer in time");
        }
        try {
            return StatusReport.PackStatus.answered(pack, latest.join());
        } catch (RuntimeException e) {
            return StatusReport.PackStatus.unanswered(pack, Failures.describeWithCauses(e));
        }
    }
}
