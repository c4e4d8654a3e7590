package brenvo.installer;

import brenvo.installer.prism.PrismLauncherHandler;
import brenvo.installer.vanilla.VanillaLauncherHandler;
import brenvo.util.Lang;

/** The launcher kinds, in the order of discovery; each owns one handler for the whole run. */
public enum LauncherType {
    XBOX(new VanillaLauncherHandler("launcher_profiles_microsoft_store.json"), "launcher.xbox"),
    VANILLA(new VanillaLauncherHandler("launcher_profiles.json"), "launcher.vanilla"),
    PRISM(new PrismLauncherHandler(), "launcher.prism");

    public final LauncherHandler handler;
    private final String friendlyNameKey;

    LauncherType(LauncherHandler handler, String friendlyNameKey) {
        this.handler = handler;
        this.friendlyNameKey = friendlyNameKey;
    }

    public String friendlyName() {
        return Lang.get(friendlyNameKey);
    }
}
