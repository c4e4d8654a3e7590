package brenvo.util;

import java.awt.Image;
import java.awt.image.BaseMultiResolutionImage;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.URL;
import javax.imageio.ImageIO;

/** The carried pictures: the application icon, the modpack logo and the launcher profile icon. */
public final class IconUtil {
    private IconUtil() {}

    /** The application icon at scales 1 and 2, built once; the toolkit picks by display scale. */
    public static Image getSwingIcon() {
        return SwingIcon.IMAGE;
    }

    /** The modpack logo at scales 1, 2 and 4, built once. */
    public static Image getModpackLogo() {
        return ModpackLogo.IMAGE;
    }

    /** The profile icon as a data address for the launcher's profile ({@link ProfileIcon#dataUrl()}). */
    public static String getProfileIcon() {
        return ProfileIcon.dataUrl();
    }

    /**
     * One image per scale 2^0 .. 2^(scales-1) of the resource pattern ("%d" marks the scale),
     * as one multi-resolution image. Read through memory, not ImageIO's file cache: a cache
     * file would cost a temporary file and the secure random generator behind its name, on
     * the way to the first window.
     */
    static Image multiResolution(String pattern, int scales) {
        ImageIO.setUseCache(false);
        Image[] variants = new Image[scales];
        for (int i = 0; i < scales; i++) {
            String path = pattern.replace("%d", Integer.toString(1 << i));
            URL url = IconUtil.class.getResource(path);
            if (url == null) {
                throw new IllegalStateException("Missing resource " + path);
            }
            try {
                variants[i] = ImageIO.read(url);
            } catch (IOException e) {
                throw new UncheckedIOException("Could not read " + path, e);
            }
        }
        return new BaseMultiResolutionImage(variants);
    }

    private static final class SwingIcon {
        static final Image IMAGE = multiResolution("/installer_images/icon_%dx.png", 2);
    }

    private static final class ModpackLogo {
        static final Image IMAGE = multiResolution("/installer_images/velmora_modpack_%dx.png", 3);
    }
}
