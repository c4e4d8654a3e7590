package velmora.testkit.prism;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.Service;
import velmora.testkit.World;

/**
 * Prism's metadata service under {@code /prism/v1/}: one package document per
 * uid, at the base address followed by the uid. Starts with the packages a
 * loader instance needs; tests may replace or add any.
 */
public final class PrismMetaService implements Service {
    public static final String PREFIX = "/prism/v1/";

    private final Map<String, String> packages = new ConcurrentHashMap<>();
    private final List<String> requests = new CopyOnWriteArrayList<>();
    private volatile String base = "";
    private volatile Gate gate;
    private volatile long holdEachMs;
    private final AtomicInteger inFlight = new AtomicInteger();
    private final AtomicInteger peakInFlight = new AtomicInteger();

    /** Requests for these uids are held until all of them have arrived. */
    private record Gate(Set<String> uids, CountDownLatch arrived) {}

    public PrismMetaService() {
        packages.putAll(PrismPackages.defaults());
    }

    @Override
    public void mountInto(World world) {
        base = world.base() + PREFIX;
        world.mount(PREFIX, this::handle);
    }

    /** The service's base address, ending in "/". */
    public String base() {
        return base;
    }

    /** Serves a package document for a uid, replacing any earlier one. */
    public PrismMetaService put(String uid, String document) {
        packages.put(uid, document);
        return this;
    }

    public PrismMetaService remove(String uid) {
        packages.remove(uid);
        return this;
    }

    /**
     * Holds each request for one of {@code uids} until a request for every one of them
     * has arrived, which only a client that asks for them at the same time achieves. A
     * client that asks one after another gets 503 after ten seconds instead.
     */
    public PrismMetaService holdUntilAllRequested(Set<String> uids) {
        gate = new Gate(Set.copyOf(uids), new CountDownLatch(uids.size()));
        return this;
    }

    /** Holds every request this long before answering, so requests sent at the same time overlap here. */
    public PrismMetaService holdEach(long ms) {
        holdEachMs = ms;
        return this;
    }

    /** The most requests this service has been answering at the same time. */
    public int peakInFlight() {
        return peakInFlight.get();
    }

    /** Uids requested so far, in arrival order. */
    public List<String> requests() {
        return new ArrayList<>(requests);
    }

    private Response handle(Request request) {
        peakInFlight.accumulateAndGet(inFlight.incrementAndGet(), Math::max);
        try {
            return answer(request);
        } finally {
            inFlight.decrementAndGet();
        }
    }

    private Response answer(Request request) {
        requests.add(request.path());
        Gate held = gate;
        if (held != null && held.uids().contains(request.path())) {
            held.arrived().countDown();
            try {
                if (!held.arrived().await(10, TimeUnit.SECONDS)) {
                    return Response.error(503);
                }
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return Response.error(503);
            }
        }
        if (holdEachMs > 0) {
            try {
                Thread.sleep(holdEachMs);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return Response.error(503);
            }
        }
        String document = packages.get(request.path());
        return document != null ? Response.json(document) : Response.notFound();
    }
}
