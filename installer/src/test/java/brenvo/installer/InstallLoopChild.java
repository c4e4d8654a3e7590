package brenvo.installer;

import brenvo.installer.prism.PrismLauncherHandler;
import brenvo.installer.vanilla.VanillaLauncherHandler;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Optional;

/**
 * Runs in a child JVM for the kill test: installs into a sandbox official launcher
 * root and a Prism root, over and over, switching game versions so every document
 * really changes, until it is killed (or gives up after a minute). It starts its
 * world and warms up with one round into roots of its own first, then waits for
 * a line on standard input, so the test can start the next children while it
 * kills the current one and every kill lands in the installs themselves.
 * Arguments: the official launcher root, the Prism root, a scratch directory.
 */
public final class InstallLoopChild {
    private InstallLoopChild() {}

    public static void main(String[] args) throws Exception {
        Path vanillaRoot = Path.of(args[0]);
        Path prismRoot = Path.of(args[1]);
        Path scratch = Files.createDirectories(Path.of(args[2]));
        try (HeadlessApp app = HeadlessApp.inNewWorld(scratch)) {
            VanillaLauncherHandler vanilla = new VanillaLauncherHandler("launcher_profiles.json");
            PrismLauncherHandler prism = new PrismLauncherHandler();
            Path warmVanilla = Files.createDirectories(scratch.resolve("warm-up/minecraft"));
            Files.writeString(warmVanilla.resolve("launcher_profiles.json"), "{}");
            Path warmPrism = Files.createDirectories(scratch.resolve("warm-up/prism/instances"))
                    .getParent();
            var warmUp = InstallFixtures.config(app);
            vanilla.install(warmUp, warmVanilla, app).get();
            prism.install(warmUp, warmPrism, app).get();
            System.out.println("ready");
            System.out.flush();
            if (System.in.read() < 0) {
                return;
            }
            long giveUpAt = System.nanoTime() + 60_000_000_000L;
            for (int round = 0; System.nanoTime() < giveUpAt; round++) {
                String game = round % 2 == 0 ? "1.21.8" : "1.21.7";
                var config = InstallFixtures.config(app, game, Optional.of("Velmora #" + round));
                vanilla.install(config, vanillaRoot, app).get();
                prism.install(config, prismRoot, app).get();
                System.out.println("installed " + round);
                System.out.flush();
            }
        }
        System.exit(3);
    }
}
