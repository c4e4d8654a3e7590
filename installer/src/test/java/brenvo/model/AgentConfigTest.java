package brenvo.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;

import brenvo.util.JsonUtil.JsonParseException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.Base64;
import java.util.Optional;
import mjson.Json;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class AgentConfigTest {
    private static final SubchannelInfo INFO = new SubchannelInfo(
            "1.21.8",
            "0.17.2",
            "https://updates.velmora.example/brenvo/",
            "[sources]\nurl=https://x/\n",
            Optional.of("MCowBQYDK2VwAyEA"));

    @Test
    void base64RoundTripKeepsEveryField() {
        AgentConfig config = new AgentConfig("velmora", Optional.empty(), "stable", INFO, Optional.empty())
                .withInstallName("velmora-2", "Velmora Ünïcode")
                .withWorkingDir(Path.of("/home/p/PrismLauncher/instances/velmora-2/.minecraft"));
        assertEquals(config, AgentConfig.parseB64(config.toBase64()));
        assertEquals(Optional.of("Velmora Ünïcode"), config.installDisplayName());
        assertEquals(Optional.of("/home/p/PrismLauncher/instances/velmora-2/.minecraft"), config.workingDir());
    }

    @Test
    void jsonFormIsFlatAndOmitsAbsentOptionals() {
        SubchannelInfo noKey = new SubchannelInfo("1.21.8", "0.17.2", "https://u/brenvo/", "a=b", Optional.empty());
        Json json = new AgentConfig("velmora", Optional.empty(), "", noKey, Optional.empty()).toJson();
        assertEquals(
                Json.read(
                        "{\"installName\":\"velmora\",\"subchannel\":\"\",\"mcVersion\":\"1.21.8\","
                                + "\"loaderVersion\":\"0.17.2\",\"updateUriPrefix\":\"https://u/brenvo/\",\"unsupConfig\":\"YT1i\"}"),
                json);
        String b64 = new AgentConfig("velmora", Optional.empty(), "", noKey, Optional.empty()).toBase64();
        assertEquals(json.toString(), new String(Base64.getDecoder().decode(b64), StandardCharsets.UTF_8));
    }

    @Test
    void presetConfigurationOfTheArchiveReads() throws Exception {
        try (var in = AgentConfig.class.getResourceAsStream("/default_agent_config.json")) {
            if (in == null) return; // packaged by the archive's own build
            String text = new String(in.readAllBytes(), StandardCharsets.UTF_8);
            if (text.contains("${")) return; // unfiltered source copy
            AgentConfig preset = AgentConfig.parseJson(Json.read(text));
            assertEquals("velmora", preset.installName());
            assertFalse(preset.workingDir().isPresent());
        }
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource(
            delimiter = '|',
            value = {
                "not base64 at all!      | Could not parse encoded config",
                "e25vdCBqc29u            | Could not parse config",
                "e30=                    | No such key installName",
                "eyJpbnN0YWxsTmFtZSI6MX0= | installName is not a string: 1",
            })
    void badEncodedConfigurations(String text, String message) {
        JsonParseException e = assertThrows(JsonParseException.class, () -> AgentConfig.parseB64(text));
        assertEquals(message, e.getMessage());
    }

    @Test
    void subchannelInfoReadsAnEmptyConfigurationAndRefusesBadBase64() {
        Json json = Json.read("{\"mcVersion\":\"1.21.8\",\"loaderVersion\":\"0.17.2\",\"updateUriPrefix\":\"u\","
                + "\"unsupConfig\":\"\",\"extra\":true}");
        assertEquals(new SubchannelInfo("1.21.8", "0.17.2", "u", "", Optional.empty()), SubchannelInfo.parseJson(json));
        json.set("unsupConfig", "%%%");
        assertThrows(IllegalArgumentException.class, () -> SubchannelInfo.parseJson(json));
    }

    @Test
    void downloadInfoTreatsAMissingOrOddDigestAsEmpty() {
        assertEquals(
                new BrenvoDownloadInfo("", "a.jar"), BrenvoDownloadInfo.parseJson(Json.read("{\"path\":\"a.jar\"}")));
        assertEquals(
                new BrenvoDownloadInfo("", "a.jar"),
                BrenvoDownloadInfo.parseJson(Json.read("{\"sha256\":5,\"path\":\"a.jar\"}")));
        assertThrows(JsonParseException.class, () -> BrenvoDownloadInfo.parseJson(Json.read("{\"sha256\":\"ab\"}")));
    }
}
