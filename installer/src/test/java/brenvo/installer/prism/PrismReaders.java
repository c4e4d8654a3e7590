package brenvo.installer.prism;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.regex.Pattern;
import mjson.Json;

/**
 * The loading rules of Prism Launcher for the files an installation writes, as
 * its public source states them (settings/INIFile.cpp, minecraft/PackProfile.cpp,
 * minecraft/OneSixVersionFormat.cpp, minecraft/Library.cpp), written out in Java
 * so the tests can hold our files against them.
 */
final class PrismReaders {
    private static final Pattern VALID_UID = Pattern.compile("[a-zA-Z0-9-_]+(?:\\.[a-zA-Z0-9-_]+)*");
    private static final Pattern GRADLE_NAME = Pattern.compile("[^:@]+:[^:@]+:[^:@]+(:[^:@]+)?(@.+)?");

    private PrismReaders() {}

    /**
     * INIFile's reader for a file without {@code ConfigVersion}: lines split at
     * line feeds, a {@code #} not preceded by a backslash cuts the line at the first
     * {@code #} of the raw line, key and value are trimmed, then the value is
     * unescaped and unquoted.
     */
    static Map<String, String> readOldIni(String text) {
        Map<String, String> map = new LinkedHashMap<>();
        for (String lineRaw : text.split("\n", -1)) {
            String line = lineRaw;
            int commentIndex = 0;
            while ((commentIndex = line.indexOf('#', commentIndex + 1)) != -1) {
                if (commentIndex > 0 && line.charAt(commentIndex - 1) == '\\') {
                    continue;
                }
                line = qtTrim(line.substring(0, Math.max(0, Math.min(lineRaw.indexOf('#'), line.length()))));
            }
            int eq = line.indexOf('=');
            if (eq == -1) {
                continue;
            }
            String key = qtTrim(line.substring(0, eq));
            String value = qtTrim(line.substring(eq + 1));
            map.put(key, unquote(unescape(value)));
        }
        return map;
    }

    static String unescape(String orig) {
        StringBuilder out = new StringBuilder();
        boolean escaped = false;
        for (char c : orig.toCharArray()) {
            if (escaped) {
                out.append(
                        switch (c) {
                            case 'n' -> '\n';
                            case 't' -> '\t';
                            default -> c;
                        });
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else {
                out.append(c);
            }
        }
        return out.toString();
    }

    static String unquote(String str) {
        if ((str.contains(";") || str.contains("=") || str.contains(","))
                && str.endsWith("\"")
                && str.startsWith("\"")
                && str.length() >= 2) {
            return str.substring(1, str.length() - 1);
        }
        return str;
    }

    /** QString::trimmed: white space (QChar::isSpace) off both ends. */
    static String qtTrim(String s) {
        int start = 0;
        int end = s.length();
        while (start < end && InstanceConfig.isTrimmed(s.charAt(start))) start++;
        while (end > start && InstanceConfig.isTrimmed(s.charAt(end - 1))) end--;
        return s.substring(start, end);
    }

    /**
     * PackProfile's loadPackProfile and load(): an object with integer formatVersion 1 and
     * an array of component objects, each with a string uid and strings or booleans where
     * it reads them; a repeated uid after the first is dropped. Answers the uids kept.
     */
    static List<String> loadPackProfile(Json pack) {
        assertTrue(pack.isObject());
        // requireInteger: written as 1, not 1.0.
        assertEquals("1", pack.at("formatVersion").toString());
        assertTrue(pack.at("components").isArray());
        Set<String> kept = new LinkedHashSet<>();
        for (Json component : pack.at("components").asJsonList()) {
            assertTrue(component.isObject(), "Component must be an object.");
            assertTrue(component.at("uid").isString(), component.toString());
            for (String key : List.of("version", "cachedVersion", "cachedName")) {
                assertTrue(!component.has(key) || component.at(key).isString(), key + " in " + component);
            }
            for (String key : List.of("dependencyOnly", "important", "disabled", "volatile")) {
                assertTrue(!component.has(key) || component.at(key).isBoolean(), key + " in " + component);
            }
            if (component.has("cachedRequires")) {
                for (Json requirement : component.at("cachedRequires").asJsonList()) {
                    assertTrue(requirement.at("uid").isString(), requirement.toString());
                    for (String key : List.of("equals", "suggests")) {
                        assertTrue(!requirement.has(key) || requirement.at(key).isString(), requirement.toString());
                    }
                }
            }
            kept.add(component.at("uid").asString());
        }
        return List.copyOf(kept);
    }

    /**
     * OneSixVersionFormat's versionFileFromJson for a patch with agents, and Library's rule
     * for a "local" library: it is the file named by MMC-filename in the instance's libraries.
     * Answers the file names of the agents with their arguments.
     */
    static Map<String, String> readAgentPatch(Json patch, String expectedUid) {
        assertTrue(patch.isObject());
        assertEquals(1, patch.at("formatVersion").asInteger());
        String uid = patch.at("uid").asString();
        assertEquals(expectedUid, uid, "the patch is found by the uid of its component");
        assertTrue(VALID_UID.matcher(uid).matches(), uid);
        Map<String, String> agents = new LinkedHashMap<>();
        for (Json agent : patch.at("+agents").asJsonList()) {
            assertTrue(GRADLE_NAME.matcher(agent.at("name").asString()).matches(), agent.toString());
            for (String key : List.of("MMC-hint", "MMC-filename", "MMC-displayname", "argument")) {
                assertTrue(!agent.has(key) || agent.at(key).isString(), key);
            }
            assertEquals("local", agent.at("MMC-hint").asString());
            agents.put(
                    agent.at("MMC-filename").asString(),
                    agent.has("argument") ? agent.at("argument").asString() : "");
        }
        return agents;
    }
}
