package net.fabricmc.installer.launcher;

/** The launcher-open test carried by the per-platform native libraries; the name is fixed by their export. */
public final class MojangLauncherHelper {
    private MojangLauncherHelper() {}

    public static native boolean isMojangLauncherOpen();
}
