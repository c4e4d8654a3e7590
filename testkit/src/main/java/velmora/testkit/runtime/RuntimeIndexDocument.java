package velmora.testkit.runtime;

import java.util.List;
import java.util.Map;
import velmora.common.JsonStrings;

/**
 * The runtime index in the real document's shape: every platform with every
 * component, most of them empty lists; a platform served here offers one
 * build of {@code java-runtime-delta}.
 */
final class RuntimeIndexDocument {
    record Build(String manifestUrl, String sha1, long size) {}

    private static final List<String> PLATFORMS = List.of(
            "gamecore", "linux", "linux-i386", "mac-os", "mac-os-arm64", "windows-arm64", "windows-x64", "windows-x86");
    private static final List<String> COMPONENTS = List.of(
            "java-runtime-alpha",
            "java-runtime-beta",
            RuntimeService.COMPONENT,
            "java-runtime-gamma",
            "java-runtime-gamma-snapshot",
            "jre-legacy",
            "minecraft-java-exe");

    private RuntimeIndexDocument() {}

    static String json(Map<String, Build> builds) {
        StringBuilder json = new StringBuilder("{");
        java.util.TreeSet<String> platforms = new java.util.TreeSet<>(PLATFORMS);
        platforms.addAll(builds.keySet());
        boolean firstPlatform = true;
        for (String platform : platforms) {
            if (!firstPlatform) json.append(',');
            firstPlatform = false;
            json.append(JsonStrings.quote(platform)).append(":{");
            boolean firstComponent = true;
            for (String component : COMPONENTS) {
                if (!firstComponent) json.append(',');
                firstComponent = false;
                json.append(JsonStrings.quote(component)).append(":[");
                Build build = component.equals(RuntimeService.COMPONENT) ? builds.get(platform) : null;
                if (build != null) {
                    json.append("{\"availability\":{\"group\":1,\"progress\":100},\"manifest\":{\"sha1\":\"")
                            .append(build.sha1())
                            .append("\",\"size\":")
                            .append(build.size())
                            .append(",\"url\":")
                            .append(JsonStrings.quote(build.manifestUrl()))
                            .append("},\"version\":{\"name\":\"21.0.7\",\"released\":\"2025-04-15T00:00:00+00:00\"}}");
                }
                json.append(']');
            }
            json.append('}');
        }
        return json.append('}').toString();
    }
}
