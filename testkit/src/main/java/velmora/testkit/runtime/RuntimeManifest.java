package velmora.testkit.runtime;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import velmora.common.JsonStrings;

/**
 * The file manifest of one runtime directory in the real document's shape:
 * a "files" map from the entry's relative path ("/" between components) to a
 * directory entry or a file entry with its "raw" download and executable flag.
 */
public record RuntimeManifest(String json, Map<String, Path> objects) {
    public static RuntimeManifest of(Path root, String base) throws IOException {
        List<Path> paths;
        try (Stream<Path> walk = Files.walk(root)) {
            paths = walk.filter(p -> !p.equals(root)).sorted().toList();
        }
        Map<String, Path> objects = new LinkedHashMap<>();
        StringBuilder json = new StringBuilder("{\"files\":{");
        boolean first = true;
        for (Path path : paths) {
            String name = root.relativize(path).toString().replace('\\', '/');
            if (!first) json.append(',');
            first = false;
            json.append(JsonStrings.quote(name)).append(':');
            if (Files.isDirectory(path)) {
                json.append("{\"type\":\"directory\"}");
                continue;
            }
            String sha1 = Digests.sha1(path);
            objects.put(sha1, path);
            long size = Files.size(path);
            String url = base + "/v1/objects/" + sha1 + "/" + path.getFileName();
            json.append("{\"downloads\":{\"raw\":{\"sha1\":\"")
                    .append(sha1)
                    .append("\",\"size\":")
                    .append(size)
                    .append(",\"url\":")
                    .append(JsonStrings.quote(url))
                    .append("}},\"executable\":")
                    .append(Files.isExecutable(path))
                    .append(",\"type\":\"file\"}");
        }
        json.append("}}");
        return new RuntimeManifest(json.toString(), objects);
    }
}
