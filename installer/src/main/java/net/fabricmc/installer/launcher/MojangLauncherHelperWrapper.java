package net.fabricmc.installer.launcher;

/** Whether the official launcher is running; every problem with the test answers "not running". */
public final class MojangLauncherHelperWrapper {
    private MojangLauncherHelperWrapper() {
    }

    public static boolean isMojangLauncherOpen() {
        if (!NativesHelper.loadSafelyIfCompatible()) {
            return false;
        }
        try {
            return MojangLauncherHelper.isMojangLauncherOpen();
        } catch (LinkageError e) {
            return false;
        }
    }
}
