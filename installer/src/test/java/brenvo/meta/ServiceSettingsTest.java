package brenvo.meta;

import static org.junit.jupiter.api.Assertions.assertEquals;

import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import java.util.List;
import java.util.Optional;
import java.util.Properties;
import org.junit.jupiter.api.Test;

class ServiceSettingsTest {
    @Test
    void defaultsAreThePublicServices() {
        ServiceSettings settings = ServiceSettings.from(new Properties());
        assertEquals(
                List.of("https://meta.fabricmc.net/", "https://meta2.fabricmc.net/", "https://meta3.fabricmc.net/"),
                settings.fabricMetaServers());
        assertEquals("https://meta.prismlauncher.org/v1/", settings.prismMetaServer());
        assertEquals(Optional.empty(), settings.updateUriOverride());
    }

    @Test
    void propertiesReplaceEachAddress() {
        Properties properties = new Properties();
        properties.setProperty("brenvo.fabricMetaUrls", " http://127.0.0.1:9/a/, http://127.0.0.1:9/b ,");
        properties.setProperty("brenvo.prismMetaUrl", "http://127.0.0.1:9/prism/v1/");
        properties.setProperty("brenvo.productUrl", "https://velmora.test/");
        properties.setProperty("brenvo.updateUrl", "http://127.0.0.1:9/brenvo/");
        ServiceSettings settings = ServiceSettings.from(properties);
        assertEquals(List.of("http://127.0.0.1:9/a/", "http://127.0.0.1:9/b"), settings.fabricMetaServers());
        assertEquals("http://127.0.0.1:9/prism/v1/", settings.prismMetaServer());
        assertEquals("https://velmora.test/", settings.productUrl());

        SubchannelInfo info = new SubchannelInfo("1.21.8", "0.17.2", "https://u/brenvo/", "", Optional.empty());
        AgentConfig preset = new AgentConfig("velmora", Optional.of("Velmora"), "", info, Optional.empty());
        assertEquals(
                "http://127.0.0.1:9/brenvo/",
                settings.applyTo(preset).subchannelInfo().updateUriPrefix());
        assertEquals(preset, ServiceSettings.from(new Properties()).applyTo(preset));
    }

    @Test
    void httpLimitsHaveDefaultsThatPropertiesReplace() {
        assertEquals(HttpLimits.DEFAULTS, HttpLimits.from(new Properties()));
        assertEquals(
                new HttpLimits(
                        java.time.Duration.ofSeconds(10),
                        java.time.Duration.ofSeconds(30),
                        java.time.Duration.ofSeconds(30),
                        java.time.Duration.ofSeconds(30),
                        16384),
                HttpLimits.DEFAULTS);
        Properties properties = new Properties();
        properties.setProperty("brenvo.http.connectTimeoutMs", "100");
        properties.setProperty("brenvo.http.headTimeoutMs", " 200 ");
        properties.setProperty("brenvo.http.bodyStallMs", "300");
        properties.setProperty("brenvo.http.bodyFloorAfterMs", "400");
        properties.setProperty("brenvo.http.bodyFloorBytesPerSecond", "0");
        assertEquals(
                new HttpLimits(
                        java.time.Duration.ofMillis(100),
                        java.time.Duration.ofMillis(200),
                        java.time.Duration.ofMillis(300),
                        java.time.Duration.ofMillis(400),
                        0),
                HttpLimits.from(properties));
        // The settings of the entry points carry the same limits to every client they build.
        assertEquals(
                HttpLimits.from(properties), ServiceSettings.from(properties).httpLimits());
        properties.setProperty("brenvo.http.bodyStallMs", "30s");
        IllegalArgumentException e = org.junit.jupiter.api.Assertions.assertThrows(
                IllegalArgumentException.class, () -> HttpLimits.from(properties));
        assertEquals("System property brenvo.http.bodyStallMs is not a whole number: 30s", e.getMessage());
    }
}
