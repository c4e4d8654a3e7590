import net.fabricmc.installer.launcher.MojangLauncherHelperWrapper;
import velmora.common.AtomicFiles;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.TimeUnit;

/**
 * Run by a Windows Java under Wine with the installer archive on its class path:
 * the launcher-open test through the archive's real library, copied to the
 * temporary directory and loaded through JNI, with and without a stand-in
 * launcher holding the named mutex; and an atomic replacement of a file that
 * the stand-in holds open without delete sharing, once while it lets go soon
 * and once while it does not. Prints one line per check, "FAIL" in those that
 * failed, and ends with status 1 when any did.
 *
 *   java -cp <these classes>;installer.jar WindowsProbe HOLDER.EXE WORK_DIR
 */
public class WindowsProbe {
    private static int failures;

    public static void main(String[] args) throws Exception {
        String holder = args[0];
        Path work = Path.of(args[1]);
        Path target = work.resolve("launcher_profiles.json");
        Files.writeString(target, "old");
        // The launcher-open library is copied here before it is loaded.
        System.out.println("tmpdir: " + System.getProperty("java.io.tmpdir"));

        check("launcher open with no launcher running", !MojangLauncherHelperWrapper.isMojangLauncherOpen());

        Process soon = hold(holder, work.resolve("stop-1"), target, 1500);
        check("launcher open while a launcher holds its mutex", MojangLauncherHelperWrapper.isMojangLauncherOpen());
        try {
            AtomicFiles.writeString(target, "new");
            check("replaced once the holder let go", Files.readString(target).equals("new"));
        } catch (IOException e) {
            check("replaced once the holder let go (" + e + ")", false);
        }
        stop(soon, work.resolve("stop-1"));

        Process never = hold(holder, work.resolve("stop-2"), target, 600_000);
        try {
            AtomicFiles.writeString(target, "newer");
            check("a file held throughout is refused", false);
        } catch (IOException e) {
            System.out.println("message: " + e.getMessage());
            check("a file held throughout is refused with a message naming it",
                    e.getMessage() != null && e.getMessage().contains(target.toString())
                            && e.getMessage().contains("another program"));
        }
        check("the held file keeps its content", Files.readString(target).equals("new"));
        try (var leftovers = Files.list(work)) {
            check("no temporary file is left beside it",
                    leftovers.noneMatch(p -> p.getFileName().toString().endsWith(".tmp")));
        }
        stop(never, work.resolve("stop-2"));
        System.exit(failures == 0 ? 0 : 1);
    }

    private static Process hold(String holder, Path stop, Path file, int millis) throws IOException {
        Files.deleteIfExists(stop);
        Process process = new ProcessBuilder(holder, stop.toString(), file.toString(), Integer.toString(millis))
                .redirectError(ProcessBuilder.Redirect.INHERIT).start();
        BufferedReader out = new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8));
        if (!"held".equals(out.readLine())) {
            throw new IOException("the stand-in launcher did not start");
        }
        return process;
    }

    private static void stop(Process process, Path stop) throws Exception {
        Files.writeString(stop, "");
        if (!process.waitFor(30, TimeUnit.SECONDS)) {
            process.destroyForcibly();
        }
    }

    private static void check(String what, boolean ok) {
        System.out.println((ok ? "ok: " : "FAIL: ") + what);
        if (!ok) {
            failures++;
        }
    }
}
