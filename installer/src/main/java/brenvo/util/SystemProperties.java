package brenvo.util;

import java.util.Optional;

/** The Java system properties the installer reads; each is read once, on first use of this class. */
public final class SystemProperties {
    /** Use the running archive as the agent archive instead of downloading the newest one. */
    public static final boolean DONT_DOWNLOAD_AGENT =
            Boolean.parseBoolean(System.getProperty("brenvo.dontDownloadAgent"));

    /** When present, the latest subchannel name (to be trimmed by the reader); the update service is then not asked. */
    public static final Optional<String> LATEST_SUBCHANNEL_OVERRIDE =
            Optional.ofNullable(System.getProperty("brenvo.latestSubchannelOverride"));

    private SystemProperties() {}
}
