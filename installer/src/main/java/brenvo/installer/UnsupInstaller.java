package brenvo.installer;

import brenvo.meta.AgentMeta;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import net.fabricmc.installer.launcher.NativesHelper;
import velmora.common.AtomicFiles;
import velmora.common.FutureFailures;

/** Places the pack updater beside the game: its archive, its licence and {@code unsup.ini}. */
public final class UnsupInstaller {
    /** The platform ids the pack updater runs on. */
    public static final List<String> SUPPORTED_OS_IDS =
            List.of("windows-x86_64", "macos-x86_64", "macos-aarch64", "linux-x86_64");

    private UnsupInstaller() {}

    /** The default flavours for this machine: {@code platform} = its normalised platform id. */
    public static Map<String, String> makeDefaultFlavors() {
        return makeDefaultFlavors(NativesHelper.getNormalisedOsId());
    }

    static Map<String, String> makeDefaultFlavors(String osId) {
        if (!SUPPORTED_OS_IDS.contains(osId)) {
            throw new UnsupportedOperationException("Unsupported platform: " + osId);
        }
        Map<String, String> flavors = new LinkedHashMap<>();
        flavors.put("platform", osId);
        return flavors;
    }

    /** The text of {@code unsup.ini}: the subchannel's configuration, then a [flavors] section; LF only. */
    public static String addFlavors(String unsupConfig) {
        return addFlavors(unsupConfig, makeDefaultFlavors());
    }

    static String addFlavors(String unsupConfig, Map<String, String> flavors) {
        return unsupConfig + "\n[flavors]\n"
                + flavors.entrySet().stream()
                        .map(e -> e.getKey() + "=" + e.getValue())
                        .collect(Collectors.joining("\n"))
                + "\n";
    }

    /**
     * Writes {@code unsup.jar} beside the agent archive and the licence and {@code unsup.ini} into
     * the installation's working directory, replacing what is there.
     *
     * @throws IOException "Failed to save unsup agent" with the cause of any failure
     */
    public static void install(AgentMeta agentMeta, InstallLayout layout, String unsupConfig) throws IOException {
        install(agentMeta, layout.agentDir(), layout.workingDir(), unsupConfig, NativesHelper.getNormalisedOsId());
    }

    static void install(AgentMeta agentMeta, Path jarDir, Path configDir, String unsupConfig, String osId)
            throws IOException {
        try {
            Files.createDirectories(jarDir);
            Files.createDirectories(configDir);
            AtomicFiles.copy(agentMeta.downloadUnsup().join(), jarDir.resolve(InstallLayout.PACK_UPDATER));
            AtomicFiles.copy(
                    agentMeta.downloadUnsupLicense().join(), configDir.resolve(InstallLayout.PACK_UPDATER_LICENSE));
            AtomicFiles.writeString(
                    configDir.resolve(InstallLayout.PACK_UPDATER_CONFIG),
                    addFlavors(unsupConfig, makeDefaultFlavors(osId)));
        } catch (IOException | RuntimeException e) {
            throw new IOException("Failed to save unsup agent", FutureFailures.unwrap(e));
        }
    }
}
