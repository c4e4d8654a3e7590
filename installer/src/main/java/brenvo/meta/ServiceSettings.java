package brenvo.meta;

import brenvo.model.AgentConfig;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.Properties;
import velmora.common.UserAgent;

/**
 * Where the metadata services live. Each address has a built-in default and a
 * system property that replaces it, so tests and deployments can point the
 * installer at other hosts without rebuilding:
 *
 * <pre>
 *   brenvo.fabricMetaUrls   comma-separated loader metadata mirrors, tried in order
 *   brenvo.prismMetaUrl     Prism metadata service
 *   brenvo.productUrl       the product's web address, named in the user agent
 *   brenvo.updateUrl        update service; replaces the preset configuration's updateUriPrefix
 * </pre>
 *
 * and how long a request to any of them may take ({@link HttpLimits}, with properties of its own).
 */
public record ServiceSettings(
        List<String> fabricMetaServers,
        String prismMetaServer,
        String productUrl,
        Optional<String> updateUriOverride,
        HttpLimits httpLimits) {
    public static final String FABRIC_PROPERTY = "brenvo.fabricMetaUrls";
    public static final String PRISM_PROPERTY = "brenvo.prismMetaUrl";
    public static final String PRODUCT_PROPERTY = UserAgent.PRODUCT_PROPERTY;
    public static final String UPDATE_PROPERTY = "brenvo.updateUrl";

    public static final List<String> DEFAULT_FABRIC_META_SERVERS =
            List.of("https://meta.fabricmc.net/", "https://meta2.fabricmc.net/", "https://meta3.fabricmc.net/");
    public static final String DEFAULT_PRISM_META_SERVER = "https://meta.prismlauncher.org/v1/";
    public static final String DEFAULT_PRODUCT_URL = UserAgent.DEFAULT_PRODUCT_URL;

    public ServiceSettings {
        fabricMetaServers = List.copyOf(fabricMetaServers);
        if (fabricMetaServers.isEmpty()) {
            throw new IllegalArgumentException("At least one loader metadata mirror is needed");
        }
    }

    /** These addresses within the default time limits. */
    public ServiceSettings(
            List<String> fabricMetaServers,
            String prismMetaServer,
            String productUrl,
            Optional<String> updateUriOverride) {
        this(fabricMetaServers, prismMetaServer, productUrl, updateUriOverride, HttpLimits.DEFAULTS);
    }

    public static ServiceSettings defaults() {
        return from(new Properties());
    }

    /** The settings of this process: defaults replaced by the system properties that are set. */
    public static ServiceSettings fromSystemProperties() {
        return from(System.getProperties());
    }

    public static ServiceSettings from(Properties properties) {
        // Plain loops and no lambdas: this runs on the way to the first window, where each
        // lambda's first use costs the start-up a class of its own.
        List<String> fabric = new ArrayList<>();
        Optional<String> mirrors = property(properties, FABRIC_PROPERTY);
        if (mirrors.isPresent()) {
            for (String mirror : mirrors.get().split(",")) {
                if (!mirror.trim().isEmpty()) {
                    fabric.add(mirror.trim());
                }
            }
        }
        return new ServiceSettings(
                fabric.isEmpty() ? DEFAULT_FABRIC_META_SERVERS : fabric,
                property(properties, PRISM_PROPERTY).orElse(DEFAULT_PRISM_META_SERVER),
                property(properties, PRODUCT_PROPERTY).orElse(DEFAULT_PRODUCT_URL),
                property(properties, UPDATE_PROPERTY),
                HttpLimits.from(properties));
    }

    /** The preset configuration with the update service address replaced when the property asks for it. */
    public AgentConfig applyTo(AgentConfig preset) {
        if (updateUriOverride.isEmpty()) {
            return preset;
        }
        return preset.withSubchannel(
                preset.subchannelName(), preset.subchannelInfo().withUpdateUriPrefix(updateUriOverride.get()));
    }

    private static Optional<String> property(Properties properties, String name) {
        String value = properties.getProperty(name);
        return value == null || value.trim().isEmpty() ? Optional.empty() : Optional.of(value.trim());
    }
}
