package velmora.testkit.fabric;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CopyOnWriteArrayList;
import velmora.testkit.Request;
import velmora.testkit.Response;
import velmora.testkit.Service;
import velmora.testkit.World;

/**
 * The loader's metadata service as three mirrors, {@code /fabric-meta/1/} to
 * {@code /fabric-meta/3/}, each answering
 * {@code v2/versions/loader/<game>/<loader>/profile/json}. What each mirror
 * answers can be set on its own: the profile, 404, 500 or a dropped connection.
 */
public final class FabricMetaService implements Service {
    public static final int MIRRORS = 3;

    /** What one mirror does with every request. */
    public enum Mode {
        OK,
        NOT_FOUND,
        SERVER_ERROR,
        DROP
    }

    private final Mode[] modes = new Mode[MIRRORS];
    private final List<List<Request>> requests = new ArrayList<>();
    private volatile String base = "";
    private final Map<String, String> profiles = new ConcurrentHashMap<>();

    public FabricMetaService() {
        for (int i = 0; i < MIRRORS; i++) {
            modes[i] = Mode.OK;
            requests.add(new CopyOnWriteArrayList<>());
        }
    }

    @Override
    public void mountInto(World world) {
        base = world.base();
        for (int i = 0; i < MIRRORS; i++) {
            int mirror = i;
            world.mount(prefix(mirror), request -> handle(mirror, request));
        }
    }

    private static String prefix(int mirror) {
        return "/fabric-meta/" + (mirror + 1) + "/";
    }

    /** The base addresses of the mirrors, in order, each ending in "/". */
    public List<String> mirrors() {
        List<String> list = new ArrayList<>();
        for (int i = 0; i < MIRRORS; i++) list.add(mirror(i));
        return list;
    }

    /** One mirror's base address (0-based). */
    public String mirror(int index) {
        return base + prefix(index);
    }

    public FabricMetaService setMode(int mirror, Mode mode) {
        modes[mirror] = mode;
        return this;
    }

    /** Requests that reached one mirror, in arrival order. */
    public List<Request> requests(int mirror) {
        return List.copyOf(requests.get(mirror));
    }

    private Response handle(int mirror, Request request) throws IOException {
        requests.get(mirror).add(request);
        switch (modes[mirror]) {
            case NOT_FOUND -> {
                return Response.notFound();
            }
            case SERVER_ERROR -> {
                return Response.error(500);
            }
            case DROP -> throw new IOException("mirror " + (mirror + 1) + " drops the connection");
            default -> {}
        }
        String[] parts = request.path().split("/");
        // v2 / versions / loader / <game> / <loader> / profile / json
        if (parts.length != 7
                || !parts[0].equals("v2")
                || !parts[1].equals("versions")
                || !parts[2].equals("loader")
                || !parts[5].equals("profile")
                || !parts[6].equals("json")) {
            return Response.notFound();
        }
        String served = profiles.get(parts[3] + "/" + parts[4]);
        return Response.json(served != null ? served : profile(parts[3], parts[4]));
    }

    /** Serves {@code document} as the profile of one game and loader version, on every mirror. */
    public FabricMetaService putProfile(String game, String loader, String document) {
        profiles.put(game + "/" + loader, document);
        return this;
    }

    /** The profile as older loader versions had it: no {@code arguments} at all. */
    public static String profileWithoutArguments(String game, String loader) {
        return profile(game, loader).replace(ARGUMENTS, "");
    }

    /** The profile with {@code arguments} holding only the game's list. */
    public static String profileWithoutJvm(String game, String loader) {
        return profile(game, loader).replace(ARGUMENTS, "\"arguments\":{\"game\":[]},");
    }

    private static final String ARGUMENTS =
            "\"arguments\":{\"game\":[],\"jvm\":[\"-DFabricMcEmu= net.minecraft.client.main.Main \"]},";

    /** A loader profile shaped like the real service's. */
    public static String profile(String game, String loader) {
        return "{\"id\":\"fabric-loader-" + loader + "-" + game + "\",\"inheritsFrom\":\"" + game + "\","
                + "\"releaseTime\":\"2025-08-20T10:00:00+0000\",\"time\":\"2025-08-20T10:00:00+0000\","
                + "\"type\":\"release\",\"mainClass\":\"net.fabricmc.loader.impl.launch.knot.KnotClient\","
                + ARGUMENTS
                + "\"libraries\":["
                + "{\"name\":\"org.ow2.asm:asm:9.8\",\"url\":\"https://maven.fabricmc.net/\"},"
                + "{\"name\":\"net.fabricmc:sponge-mixin:0.15.5+mixin.0.8.7\",\"url\":\"https://maven.fabricmc.net/\"},"
                + "{\"name\":\"net.fabricmc:intermediary:" + game + "\",\"url\":\"https://maven.fabricmc.net/\"},"
                + "{\"name\":\"net.fabricmc:fabric-loader:" + loader + "\",\"url\":\"https://maven.fabricmc.net/\"}]}";
    }
}
