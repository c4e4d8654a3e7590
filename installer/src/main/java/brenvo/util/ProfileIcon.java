package brenvo.util;

import java.io.IOException;
import java.io.InputStream;
import java.util.Base64;
import org.slf4j.Logger;
import org.slf4j.LoggerFactory;
import org.slf4j.event.Level;

/**
 * The launcher profile's icon as text. Kept apart from the window pictures so that
 * installing without a display loads nothing of the windowing toolkit.
 */
public final class ProfileIcon {
    private static final Logger LOGGER = LoggerFactory.getLogger(ProfileIcon.class);
    private static final String PROFILE_ICON = "profile_icon.png";
    private static final String PROFILE_ICON_FALLBACK = "TNT";

    private ProfileIcon() {}

    /**
     * The profile icon as a data address for the launcher's profile, read afresh at each call;
     * "TNT" (a built-in launcher icon) when the picture cannot be read.
     */
    public static String dataUrl() {
        try (InputStream in = ProfileIcon.class.getClassLoader().getResourceAsStream(PROFILE_ICON)) {
            if (in == null) {
                throw new IOException("Missing resource " + PROFILE_ICON);
            }
            return "data:image/png;base64," + Base64.getEncoder().encodeToString(in.readAllBytes());
        } catch (IOException e) {
            HandledFailures.log(LOGGER, Level.ERROR, "Failed to load profile icon", e);
            return PROFILE_ICON_FALLBACK;
        }
    }
}
