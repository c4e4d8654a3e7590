package brenvo.util;

import java.awt.Image;
import java.awt.image.BaseMultiResolutionImage;
import java.awt.image.BufferedImage;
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

    /**
     * The application icon at scale 1 alone, the picture {@link #getSwingIcon()} is built on:
     * enough for a window to appear, while the larger scale is decoded later.
     */
    public static BufferedImage getSwingIconAtScale1() {
        return SwingIconAtScale1.IMAGE;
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
        Image[] variants = new Image[scales];
        for (int i = 0; i < scales; i++) {
            variants[i] = read(pattern, 1 << i);
        }
        return new BaseMultiResolutionImage(variants);
    }

    private static BufferedImage read(String pattern, int scale) {
        ImageIO.setUseCache(false);
        URL url = resource(pattern, scale);
        try {
            return ImageIO.read(url);
        } catch (IOException e) {
            throw new UncheckedIOException("Could not read " + url, e);
        }
    }

    private static URL resource(String pattern, int scale) {
        String path = pattern.replace("%d", Integer.toString(scale));
        URL url = IconUtil.class.getResource(path);
        if (url == null) {
            throw new IllegalStateException("Missing resource " + path);
        }
        return url;
    }

    private static final String SWING_ICON = "/installer_images/icon_%dx.png";

    private static final class SwingIconAtScale1 {
        // The larger scale is read later; an archive without it fails here, as the whole icon would.
        static final BufferedImage IMAGE = read(SWING_ICON, 1);

        static {
            resource(SWING_ICON, 2);
        }
    }

    private static final class SwingIcon {
        static final Image IMAGE = new BaseMultiResolutionImage(SwingIconAtScale1.IMAGE, read(SWING_ICON, 2));
    }

    private static final class ModpackLogo {
        static final Image IMAGE = multiResolution("/installer_images/velmora_modpack_%dx.png", 3);
    }
}
