package brenvo.installer;

import brenvo.meta.AgentMeta;
import brenvo.meta.FabricMeta;
import brenvo.meta.HttpLimits;
import brenvo.meta.MetaHttpClient;
import brenvo.meta.PrismMeta;
import brenvo.meta.UpdateMeta;
import brenvo.util.SelfJarUtil;
import java.io.IOException;
import java.net.http.HttpClient;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.atomic.AtomicInteger;
import velmora.testkit.InstallServices;
import velmora.testkit.World;
import velmora.testkit.fabric.FabricMetaService;
import velmora.testkit.prism.PrismMetaService;
import velmora.testkit.update.UpdateService;

/**
 * The framework without windows: the services point at a local world, progress
 * is recorded as a list of events, and the launcher-open answer is set by the test.
 */
public final class HeadlessApp extends ForwardingExecutorService implements AppFramework {
    public static final byte[] UNSUP_JAR = "carried pack updater archive".getBytes();
    public static final byte[] UNSUP_LICENSE = "carried pack updater licence".getBytes();

    private final ExecutorService executor = Executors.newVirtualThreadPerTaskExecutor();
    private final HttpClient httpClient;
    private final World world;
    private final FabricMetaService fabric;
    private final PrismMetaService prism;
    private final UpdateService update;
    private final Path scratch;
    private final AtomicInteger scratchFiles = new AtomicInteger();
    private final List<String> events = new CopyOnWriteArrayList<>();
    private final List<Optional<String>> prismOverrides = new CopyOnWriteArrayList<>();
    private volatile boolean launcherMayBeChanged = true;

    public HeadlessApp(
            World world, FabricMetaService fabric, PrismMetaService prism, UpdateService update, Path scratch) {
        this.world = world;
        this.fabric = fabric;
        this.prism = prism;
        this.update = update;
        this.scratch = scratch;
        this.httpClient = MetaHttpClient.create("https://velmora.example/", executor, HttpLimits.DEFAULTS);
    }

    /** Starts a world with the three services the handlers talk to. */
    public static HeadlessApp inNewWorld(Path scratch) throws IOException {
        InstallServices services = InstallServices.start();
        services.updates().setAgent("the newest agent archive".getBytes());
        return new HeadlessApp(services.world(), services.fabric(), services.prism(), services.updates(), scratch);
    }

    public World world() {
        return world;
    }

    public FabricMetaService fabric() {
        return fabric;
    }

    public PrismMetaService prism() {
        return prism;
    }

    public UpdateService update() {
        return update;
    }

    /** What the launcher-open prompt answers. */
    public HeadlessApp launcherMayBeChanged(boolean answer) {
        launcherMayBeChanged = answer;
        return this;
    }

    /** Progress so far: "start KEY [args]", "expect N", "close KEY". */
    public List<String> events() {
        return List.copyOf(events);
    }

    public List<Optional<String>> prismOverrides() {
        return List.copyOf(prismOverrides);
    }

    public void clearEvents() {
        events.clear();
    }

    private Path scratchFile(byte[] bytes, String name) throws IOException {
        // Each copy gets its own directory, so installing again in this process never meets an old file.
        Path dir = Files.createDirectories(scratch.resolve(Integer.toString(scratchFiles.incrementAndGet())));
        return Files.write(dir.resolve(name), bytes);
    }

    @Override
    public FabricMeta fabricMeta() {
        return new FabricMeta(httpClient, fabric.mirrors(), executor);
    }

    @Override
    public AgentMeta agentMeta() {
        return new AgentMeta(
                (resource, name) -> scratchFile(resource.endsWith("jar") ? UNSUP_JAR : UNSUP_LICENSE, name));
    }

    @Override
    public UpdateMeta updateMeta() {
        return new UpdateMeta(
                httpClient,
                update.base(),
                executor,
                new UpdateMeta.Options(Optional.empty(), false, this::olderBuild, this::scratchFile));
    }

    /** The running archive as the update service sees it: a build older than the newest. */
    private Path olderBuild() throws SelfJarUtil.CannotAccessJarException {
        try {
            return scratchFile("an older build of the installer".getBytes(), "installer.jar");
        } catch (IOException e) {
            throw new SelfJarUtil.CannotAccessJarException(e.toString());
        }
    }

    @Override
    public PrismMeta makePrismMeta(Optional<String> override) {
        prismOverrides.add(override);
        List<String> servers = new ArrayList<>();
        override.ifPresent(servers::add);
        servers.add(prism.base());
        return new PrismMeta(httpClient, servers, executor);
    }

    @Override
    public boolean checkLauncherIsntRunning() {
        return launcherMayBeChanged;
    }

    @Override
    public Task start(String titleKey) {
        return new RecordingTask(titleKey, List.of());
    }

    @Override
    public void error(String title, String message, Throwable cause) {
        events.add("error " + title + " " + message);
    }

    private final class RecordingTask implements Task {
        private final String key;

        RecordingTask(String key, List<Object> args) {
            this.key = key;
            events.add("start " + key + (args.isEmpty() ? "" : " " + args));
        }

        @Override
        public Task expect(int n) {
            events.add("expect " + n);
            return this;
        }

        @Override
        public Task start(String key, Object... args) {
            return new RecordingTask(key, List.of(args));
        }

        @Override
        public void close() {
            events.add("close " + key);
        }
    }

    @Override
    protected ExecutorService delegate() {
        return executor;
    }

    @Override
    public void close() {
        executor.shutdownNow();
        world.close();
    }
}
