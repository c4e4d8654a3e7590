package velmora.testkit.prism;

import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.Service;
import velmora.testkit.World;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CopyOnWriteArrayList;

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

    /** Uids requested so far, in arrival order. */
    public List<String> requests() {
        return new ArrayList<>(requests);
    }

    private Response handle(Request request) {
        requests.add(request.path());
        String document = packages.get(request.path());
        return document != null ? Response.json(document) : Response.notFound();
    }
}
