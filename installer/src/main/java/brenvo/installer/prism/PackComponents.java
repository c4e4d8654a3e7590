package brenvo.installer.prism;

import brenvo.model.PrismMetaInfo.Component;
import java.util.List;
import java.util.Optional;
import java.util.Set;
import mjson.Json;

/** The instance's component list, {@code mmc-pack.json}, as Prism reads it. */
final class PackComponents {
    static final String AGENT_UID = "velmora.brenvo";
    static final Component AGENT_COMPONENT = new Component(AGENT_UID, "Brenvo", Optional.empty(), false, List.of());
    private static final Set<String> DEPENDENCY_ONLY = Set.of("org.lwjgl3", "net.fabricmc.intermediary");

    private PackComponents() {}

    static Json document(List<Component> components) {
        Json list = Json.array();
        components.forEach(component -> list.add(toJson(component)));
        return Json.object().set("components", list).set("formatVersion", 1);
    }

    static Json toJson(Component component) {
        Json requires = Json.array();
        component.requirements().forEach(requirement -> {
            Json entry = Json.object().set("uid", requirement.uid());
            requirement.version().ifPresent(version -> entry.set("suggests", version));
            requires.add(entry);
        });
        Json json = Json.object()
                .set("cachedName", component.name())
                .set("cachedVolatile", component.isVolatile())
                .set("cachedRequires", requires)
                .set("important", component.uid().equals("net.minecraft"))
                .set("uid", component.uid())
                .set("dependencyOnly", DEPENDENCY_ONLY.contains(component.uid()));
        component
                .version()
                .ifPresent(version -> json.set("cachedVersion", version).set("version", version));
        return json;
    }
}
