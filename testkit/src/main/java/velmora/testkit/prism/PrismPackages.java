package velmora.testkit.prism;

import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;

/**
 * Package documents in the shape of Prism's metadata service: {@code uid},
 * {@code name}, {@code formatVersion} and {@code versions}, newest first, each
 * with {@code version}, {@code type}, {@code releaseTime}, {@code volatile} and
 * {@code requires} entries ({@code uid} with {@code equals} or {@code suggests}).
 */
public final class PrismPackages {
    private PrismPackages() {}

    /** One requirement entry; {@code equals} and {@code suggests} may be null. */
    public record Requires(String uid, String equals, String suggests) {
        String json() {
            return "{" + (equals != null ? "\"equals\":\"" + equals + "\"," : "")
                    + (suggests != null ? "\"suggests\":\"" + suggests + "\"," : "")
                    + "\"uid\":\"" + uid + "\"}";
        }
    }

    /** One entry of {@code versions}. */
    public record Version(String version, boolean isVolatile, List<Requires> requires) {
        String json() {
            return "{\"recommended\":false,\"releaseTime\":\"2025-07-17T12:00:00+00:00\","
                    + "\"requires\":[" + requires.stream().map(Requires::json).collect(Collectors.joining(",")) + "],"
                    + "\"sha256\":\"" + "0".repeat(64) + "\",\"type\":\"release\",\"version\":\"" + version + "\""
                    + (isVolatile ? ",\"volatile\":true" : "") + "}";
        }
    }

    public static Requires requires(String uid) {
        return new Requires(uid, null, null);
    }

    public static Requires equalsVersion(String uid, String version) {
        return new Requires(uid, version, null);
    }

    public static Requires suggests(String uid, String version) {
        return new Requires(uid, null, version);
    }

    public static Version version(String version, Requires... requires) {
        return new Version(version, false, List.of(requires));
    }

    public static Version volatileVersion(String version, Requires... requires) {
        return new Version(version, true, List.of(requires));
    }

    /** A whole package document. */
    public static String document(String uid, String name, Version... versions) {
        return "{\"formatVersion\":1,\"name\":\"" + name + "\",\"uid\":\"" + uid + "\",\"versions\":["
                + java.util.Arrays.stream(versions).map(Version::json).collect(Collectors.joining(",")) + "]}";
    }

    /** The packages of a loader instance for the game versions 1.21.8 and 1.21.7. */
    public static Map<String, String> defaults() {
        Map<String, String> docs = new LinkedHashMap<>();
        docs.put(
                "net.minecraft",
                document(
                        "net.minecraft",
                        "Minecraft",
                        version("1.21.8", suggests("org.lwjgl3", "3.3.3")),
                        version("1.21.7", suggests("org.lwjgl3", "3.3.3"))));
        docs.put("org.lwjgl3", document("org.lwjgl3", "LWJGL 3", volatileVersion("3.3.3"), volatileVersion("3.3.2")));
        docs.put(
                "net.fabricmc.intermediary",
                document(
                        "net.fabricmc.intermediary",
                        "Intermediary Mappings",
                        volatileVersion("1.21.8", equalsVersion("net.minecraft", "1.21.8")),
                        volatileVersion("1.21.7", equalsVersion("net.minecraft", "1.21.7"))));
        docs.put(
                "net.fabricmc.fabric-loader",
                document(
                        "net.fabricmc.fabric-loader",
                        "Fabric Loader",
                        version("0.17.2", requires("net.fabricmc.intermediary")),
                        version("0.17.1", requires("net.fabricmc.intermediary"))));
        return docs;
    }
}
