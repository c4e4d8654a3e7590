package net.fabricmc.installer.launcher;

import brenvo.util.HandledFailures;
import java.util.function.BooleanSupplier;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;

/** Whether the official launcher is running; every problem with the test answers "not running". */
public final class MojangLauncherHelperWrapper {
    private static final Logger LOGGER = LoggerFactory.getLogger(NativesHelper.class);

    private MojangLauncherHelperWrapper() {}

    public static boolean isMojangLauncherOpen() {
        return isOpen(NativesHelper::loadSafelyIfCompatible, MojangLauncherHelper::isMojangLauncherOpen);
    }

    static boolean isOpen(BooleanSupplier loaded, BooleanSupplier test) {
        if (!loaded.getAsBoolean()) {
            return false;
        }
        try {
            return test.getAsBoolean();
        } catch (LinkageError e) {
            // The native method is bound at its first call: a library without the export fails only here.
            HandledFailures.log(LOGGER, Level.ERROR, "Failed to load natives", e);
            return false;
        }
    }
}
