package brenvo.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import brenvo.model.PrismMetaInfo.Component;
import brenvo.model.PrismMetaInfo.Requirement;
import java.util.List;
import java.util.Optional;
import mjson.Json;
import org.junit.jupiter.api.Test;

class PrismMetaInfoTest {
    private static final Json DOCUMENT = Json.read("""
            {"uid":"net.fabricmc.intermediary","name":"Intermediary Mappings","versions":[
              {"version":"1.21.8","volatile":true,"requires":[{"uid":"net.minecraft","equals":"1.21.8"}]},
              {"version":"1.21.7","volatile":"true"},
              {"version":"1.21.6","requires":[{"uid":"net.minecraft","suggests":"1.21.6"}]}]}""");

    @Test
    void theWantedVersionOrElseTheFirstIsChosen() {
        assertEquals(
                new Component(
                        "net.fabricmc.intermediary",
                        "Intermediary Mappings",
                        Optional.of("1.21.8"),
                        true,
                        List.of(new Requirement("net.minecraft", Optional.empty()))),
                Component.parseJson(DOCUMENT, Optional.empty()));
        // A volatile flag that is a string is not a boolean.
        assertEquals(
                new Component(
                        "net.fabricmc.intermediary", "Intermediary Mappings", Optional.of("1.21.7"), false, List.of()),
                Component.parseJson(DOCUMENT, Optional.of("1.21.7")));
        assertEquals(
                List.of(new Requirement("net.minecraft", Optional.of("1.21.6"))),
                Component.parseJson(DOCUMENT, Optional.of("1.21.6")).requirements());
    }

    @Test
    void aMissingVersionIsNamed() {
        assertEquals(
                "Could not find info for version 1.0 of net.fabricmc.intermediary",
                assertThrows(IllegalArgumentException.class, () -> Component.parseJson(DOCUMENT, Optional.of("1.0")))
                        .getMessage());
        assertEquals(
                "Could not find info for version  of x",
                assertThrows(
                                IllegalArgumentException.class,
                                () -> Component.parseJson(
                                        Json.read("{\"uid\":\"x\",\"name\":\"X\",\"versions\":[]}"), Optional.empty()))
                        .getMessage());
    }
}
