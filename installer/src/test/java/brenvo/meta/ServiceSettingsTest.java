package brenvo.meta;

import brenvo.model.AgentConfig;
import brenvo.model.SubchannelInfo;
import org.junit.jupiter.api.Test;

import java.util.List;
import java.util.Optional;
import java.util.Properties;

import static org.junit.jupiter.api.Assertions.assertEquals;

class ServiceSettingsTest {
    @Test
    void defaultsAreThePublicServices() {
        ServiceSettings settings = ServiceSettings.from(new Properties());
        assertEquals(List.of("https://meta.fabricmc.net/", "https://meta2.fabricmc.net/", "https://meta3.fabricmc.net/"),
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
        assertEquals("http://127.0.0.1:9/brenvo/", settings.applyTo(preset).subchannelInfo().updateUriPrefix());
        assertEquals(preset, ServiceSettings.from(new Properties()).applyTo(preset));
    }
}
