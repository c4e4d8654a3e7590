package brenvo.app;

import brenvo.installer.HostEnvironment;
import brenvo.installer.LauncherHandler;
import brenvo.meta.ServiceSettings;
import brenvo.util.DownloadUtil;
import brenvo.util.OperatingSystem;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Optional;
import velmora.testkit.InstallServices;

/**
 * The whole unattended install as admins run it ({@code --install}: the configuration refresh,
 * then the installation), in this JVM, into a fresh home with both launcher kinds, against the
 * services given.
 */
final class WholeInstall {
    private WholeInstall() {}

    /** Installs into the launcher of {@code type} (VANILLA or PRISM) of a new home below {@code dir}. */
    static UnattendedTest.Ending run(InstallServices services, Path dir, String type) throws IOException {
        Path home = Files.createDirectories(dir.resolve("home"));
        Path minecraft = Files.createDirectories(home.resolve(".minecraft"));
        Files.writeString(minecraft.resolve("launcher_profiles.json"), "{\"profiles\":{}}");
        Path prism = Files.createDirectories(home.resolve(".local/share/PrismLauncher/instances"))
                .getParent();
        Path root = type.equals("PRISM") ? prism : minecraft;
        return unattended(services, home, dir.resolve("scratch"), false, "--install", "--launcher", type + "=" + root);
    }

    /**
     * The windowless entry in this JVM for the player {@code home}, against {@code services},
     * with the launcher-open answer given and a scratch directory of its own.
     */
    static UnattendedTest.Ending unattended(
            InstallServices services, Path home, Path scratch, boolean launcherOpen, String... args)
            throws IOException {
        ServiceSettings settings = new ServiceSettings(
                services.fabric().mirrors(),
                services.prism().base(),
                ServiceSettings.DEFAULT_PRODUCT_URL,
                Optional.of(services.updates().base()));
        HostEnvironment host = new HostEnvironment(OperatingSystem.LINUX, home, Optional.empty());
        AppEnvironment environment = new AppEnvironment(
                settings,
                new DownloadUtil(Files.createDirectories(scratch)),
                () -> LauncherHandler.getLaunchers(host),
                kind -> kind.handler,
                () -> launcherOpen,
                status -> {
                    throw new IllegalStateException("no exit expected, got " + status);
                });
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        int status = Unattended.run(
                args,
                environment,
                new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
        return new UnattendedTest.Ending(
                status, out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
    }
}
