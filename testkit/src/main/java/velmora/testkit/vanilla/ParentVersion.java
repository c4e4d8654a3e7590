package velmora.testkit.vanilla;

/**
 * A small game version document of the kind the official launcher keeps in
 * {@code versions/<game>/<game>.json}: what a loader version names in
 * {@code inheritsFrom}. It carries the keys launchers read when they build the
 * command line (main class, argument lists, assets, one library), and nothing
 * to download.
 */
public final class ParentVersion {
    private ParentVersion() {}

    public static String document(String game) {
        return "{\"id\":\"" + game + "\",\"type\":\"release\",\"mainClass\":\"net.minecraft.client.main.Main\","
                + "\"assets\":\"26\",\"assetIndex\":{\"id\":\"26\",\"sha1\":\"" + "0".repeat(40) + "\",\"size\":1,"
                + "\"totalSize\":1,\"url\":\"http://127.0.0.1/unused/26.json\"},"
                + "\"arguments\":{\"game\":[\"--username\",\"${auth_player_name}\",\"--version\",\"${version_name}\","
                + "\"--gameDir\",\"${game_directory}\",\"--assetsDir\",\"${assets_root}\","
                + "\"--assetIndex\",\"${assets_index_name}\",\"--uuid\",\"${auth_uuid}\","
                + "\"--accessToken\",\"${auth_access_token}\"],"
                + "\"jvm\":[\"-Djava.library.path=${natives_directory}\",\"-cp\",\"${classpath}\"]},"
                + "\"libraries\":[{\"name\":\"org.lwjgl:lwjgl:3.3.3\",\"downloads\":{\"artifact\":{"
                + "\"path\":\"org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3.jar\",\"sha1\":\"" + "0".repeat(40) + "\","
                + "\"size\":1,\"url\":\"http://127.0.0.1/unused/lwjgl-3.3.3.jar\"}}}],"
                + "\"releaseTime\":\"2025-07-17T12:00:00+00:00\",\"time\":\"2025-07-17T12:00:00+00:00\"}";
    }
}
