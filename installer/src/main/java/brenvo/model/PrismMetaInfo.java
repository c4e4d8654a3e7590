package brenvo.model;

import brenvo.util.JsonUtil;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import mjson.Json;

/** The records read from Prism's metadata service. */
public final class PrismMetaInfo {
    private PrismMetaInfo() {}

    /** One entry of a version's {@code requires}; {@code suggests} becomes the wanted version. */
    public record Requirement(String uid, Optional<String> version) {
        public static Requirement parseJson(Json json) {
            return new Requirement(JsonUtil.getStringOrFail(json, "uid"), JsonUtil.getOptionalString(json, "suggests"));
        }
    }

    /** One package at one version, as an instance lists it. */
    public record Component(
            String uid, String name, Optional<String> version, boolean isVolatile, List<Requirement> requirements) {
        public Component {
            requirements = List.copyOf(requirements);
        }

        /**
         * Builds the component from a package document: the entry of {@code versions} whose
         * {@code version} equals the wanted one, or the first entry when none is wanted.
         */
        public static Component parseJson(Json json, Optional<String> version) {
            String uid = JsonUtil.getStringOrFail(json, "uid");
            String name = JsonUtil.getStringOrFail(json, "name");
            Json versions = json.at("versions");
            if (versions == null || !versions.isArray()) {
                throw new JsonUtil.JsonParseException("No versions array in package " + uid);
            }
            Json entry = null;
            for (Json candidate : versions.asJsonList()) {
                if (version.isEmpty() || version.equals(JsonUtil.getOptionalString(candidate, "version"))) {
                    entry = candidate;
                    break;
                }
            }
            if (entry == null) {
                throw new IllegalArgumentException(
                        String.format("Could not find info for version %s of %s", version.orElse(""), uid));
            }
            List<Requirement> requirements = new ArrayList<>();
            Json requires = entry.at("requires");
            if (requires != null && requires.isArray()) {
                for (Json requirement : requires.asJsonList()) {
                    requirements.add(Requirement.parseJson(requirement));
                }
            }
            return new Component(
                    uid,
                    name,
                    JsonUtil.getOptionalString(entry, "version"),
                    JsonUtil.getBooleanOrFalse(entry, "volatile"),
                    requirements);
        }
    }
}
