package brenvo.installer.prism;

import brenvo.installer.InstallLayout;
import brenvo.model.AgentConfig;
import mjson.Json;

/** The patch component that attaches the agent archive from the instance's libraries to the game. */
final class AgentPatch {
    static final String FILE_NAME = PackComponents.AGENT_UID + ".json";

    private AgentPatch() {}

    /** {@code config} already carries the instance's game directory as its working directory. */
    static Json document(AgentConfig config) {
        Json agent = Json.object()
                .set("name", "velmora:brenvo:1")
                .set("MMC-hint", "local")
                .set("MMC-filename", InstallLayout.AGENT_ARCHIVE)
                .set("MMC-displayname", "Brenvo")
                .set("argument", config.toBase64());
        return Json.object()
                .set("formatVersion", 1)
                .set("uid", PackComponents.AGENT_UID)
                .set("name", "Brenvo")
                .set("+agents", Json.array().add(agent));
    }
}
