#!/usr/bin/env bash
# Time from `java -jar installer.jar` to the installer window being shown, against
# two windows the same JVM opens the same way (`java -jar`) in the same run:
#   comparable  a hand-made window with the same parts as ours: the 256 x 256 PNG
#               read from its jar, three labels of which one is HTML, three buttons,
#               a progress bar, the platform look;
#   bare        a JFrame with one label.
# A sandbox home holds one official launcher root and the update service is the
# local world, so the window opens without a question. Every candidate runs with
# the same small probe agent, which notes when it first sees the splash picture
# and ends the JVM the moment the first window is opened, so each figure is the
# wall time of one whole process. Candidates take turns, and who goes first
# rotates from round to round, so a change in the machine's load hits all alike.
# Goal: installer <= 1.15 x comparable, on wall time and on CPU time alike.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
jar="$top/build/dist/installer.jar"
runs="${VELMORA_BENCH_RUNS:-9}"
[ -f "$jar" ] || { echo "installer-window: $jar is not built (make dist)" >&2; exit 1; }
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-window.XXXXXX")
cleanup() { "$top/scripts/testkit.sh" stop "$sandbox/world" 2>/dev/null || true; rm -rf "$sandbox"; }
trap cleanup EXIT

mkdir -p "$sandbox/home/.minecraft" "$sandbox/probe" "$sandbox/bare" "$sandbox/comparable/installer_images"
echo '{"profiles":{}}' >"$sandbox/home/.minecraft/launcher_profiles.json"

cat >"$sandbox/probe/WindowProbe.java" <<'JAVA'
import java.awt.AWTEvent;
import java.awt.SplashScreen;
import java.awt.Toolkit;
import java.awt.event.WindowEvent;

public final class WindowProbe {
    public static void premain(String args) {
        // The launcher puts the splash up before the JVM starts: this is the first moment
        // Java code can see it, so an upper bound of when it became visible.
        if (SplashScreen.getSplashScreen() != null) {
            System.out.println("splash " + System.currentTimeMillis());
            System.out.flush();
        }
        Toolkit.getDefaultToolkit().addAWTEventListener(event -> {
            if (event.getID() == WindowEvent.WINDOW_OPENED) {
                Runtime.getRuntime().halt(0);
            }
        }, AWTEvent.WINDOW_EVENT_MASK);
    }
}
JAVA
printf 'Premain-Class: WindowProbe\n' >"$sandbox/probe/manifest.txt"
cat >"$sandbox/bare/BareWindow.java" <<'JAVA'
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.SwingUtilities;

public final class BareWindow {
    public static void main(String[] args) {
        SwingUtilities.invokeLater(() -> {
            JFrame frame = new JFrame();
            frame.add(new JLabel("bare"));
            frame.pack();
            frame.setLocationRelativeTo(null);
            frame.setVisible(true);
        });
    }
}
JAVA
cat >"$sandbox/comparable/ComparableWindow.java" <<'JAVA'
import java.awt.BorderLayout;
import java.awt.GridLayout;
import javax.imageio.ImageIO;
import javax.swing.BorderFactory;
import javax.swing.ImageIcon;
import javax.swing.JButton;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JProgressBar;
import javax.swing.SwingUtilities;
import javax.swing.UIManager;

public final class ComparableWindow {
    public static void main(String[] args) throws Exception {
        UIManager.setLookAndFeel(UIManager.getSystemLookAndFeelClassName());
        ImageIcon picture = new ImageIcon(ImageIO.read(
                ComparableWindow.class.getResource("/installer_images/velmora_modpack_1x.png")));
        SwingUtilities.invokeLater(() -> {
            JFrame frame = new JFrame("Velmora");
            JPanel root = new JPanel(new BorderLayout(0, 6));
            root.setBorder(BorderFactory.createEmptyBorder(0, 10, 10, 10));
            root.add(new JLabel(picture), BorderLayout.NORTH);
            JPanel middle = new JPanel(new GridLayout(0, 1, 0, 4));
            middle.add(new JLabel("<html>Installs the <b>Velmora</b> modpack into your launcher.</html>"));
            JPanel target = new JPanel(new BorderLayout(6, 0));
            target.add(new JLabel("Install to: official launcher"), BorderLayout.CENTER);
            JPanel buttons = new JPanel(new GridLayout(1, 2, 4, 0));
            buttons.add(new JButton("Settings"));
            buttons.add(new JButton("Change Launcher"));
            target.add(buttons, BorderLayout.EAST);
            middle.add(target);
            middle.add(new JLabel("Ready"));
            middle.add(new JButton("Install"));
            JProgressBar progress = new JProgressBar(0, 100);
            progress.setBorderPainted(true);
            middle.add(progress);
            root.add(middle, BorderLayout.CENTER);
            frame.setContentPane(root);
            frame.pack();
            frame.setLocationRelativeTo(null);
            frame.setVisible(true);
        });
    }
}
JAVA
javac -d "$sandbox/probe" "$sandbox/probe/WindowProbe.java"
jar cfm "$sandbox/probe.jar" "$sandbox/probe/manifest.txt" -C "$sandbox/probe" WindowProbe.class
javac -d "$sandbox/bare" "$sandbox/bare/BareWindow.java"
jar cfe "$sandbox/bare.jar" BareWindow -C "$sandbox/bare" BareWindow.class
javac -d "$sandbox/comparable" "$sandbox/comparable/ComparableWindow.java"
unzip -p "$jar" installer_images/velmora_modpack_1x.png >"$sandbox/comparable/installer_images/velmora_modpack_1x.png"
jar cfe "$sandbox/comparable.jar" ComparableWindow -C "$sandbox/comparable" ComparableWindow.class \
  -C "$sandbox/comparable" installer_images

"$top/scripts/testkit.sh" start "$sandbox/world"
port=$(cat "$sandbox/world/port")

run_all() {
  now() { date +%s%N; }
  median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
  once() { # <candidate>: appends the wall time in ms, and for the installer when the splash showed
    local name=$1 start end target
    case $name in
      installer) target=("-Dbrenvo.updateUrl=http://127.0.0.1:$port/brenvo/" -jar "$jar") ;;
      comparable) target=(-jar "$sandbox/comparable.jar") ;;
      bare) target=(-jar "$sandbox/bare.jar") ;;
    esac
    start=$(now)
    /usr/bin/time -f '%U %S' -o "$sandbox/cpu" \
      java -javaagent:"$sandbox/probe.jar" -Duser.home="$sandbox/home" "${target[@]}" >"$sandbox/out" 2>/dev/null
    end=$(now)
    echo $(((end - start) / 1000000)) >>"$sandbox/$name.ms"
    awk '{printf "%d\n", ($1 + $2) * 1000}' "$sandbox/cpu" >>"$sandbox/$name.cpu"
    if [ "$name" = installer ]; then
      awk -v s="$start" '/^splash / {print $2 - int(s / 1000000)}' "$sandbox/out" >>"$sandbox/splash.ms"
    fi
  }
  local candidates=(installer comparable bare) load_before i k
  for c in "${candidates[@]}"; do once "$c"; : >"$sandbox/$c.ms"; : >"$sandbox/$c.cpu"; done  # warm the file cache
  : >"$sandbox/splash.ms"
  load_before=$(cut -d' ' -f1-3 /proc/loadavg)
  for i in $(seq 0 $((runs - 1))); do
    for k in 0 1 2; do once "${candidates[$(((i + k) % 3))]}"; done
  done
  local installer comparable bare splash installer_cpu comparable_cpu
  installer=$(median <"$sandbox/installer.ms")
  comparable=$(median <"$sandbox/comparable.ms")
  bare=$(median <"$sandbox/bare.ms")
  splash=$(median <"$sandbox/splash.ms")
  installer_cpu=$(median <"$sandbox/installer.cpu")
  comparable_cpu=$(median <"$sandbox/comparable.cpu")
  echo "medians of $runs interleaved rounds, first candidate rotating;"
  echo "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
  echo "                                    wall to window   CPU (user + system)"
  printf '%-36s %8d ms   %8d ms\n' "installer window shown:" "$installer" "$installer_cpu" \
    "comparable hand-made window shown:" "$comparable" "$comparable_cpu" \
    "bare Swing window shown:" "$bare" "$(median <"$sandbox/bare.cpu")"
  echo "splash picture seen by Java code:   ${splash:-none} ms after launch (upper bound of when it became visible)"
  awk -v a="$installer" -v c="$comparable" -v b="$bare" -v ac="$installer_cpu" -v cc="$comparable_cpu" 'BEGIN {
    met = (a <= 1.15 * c && ac <= 1.15 * cc) ? "met" : "NOT met"
    printf "installer / comparable: %.2f wall, %.2f CPU (goal <= 1.15 on both: %s)\n", a / c, ac / cc, met
    printf "installer / bare:       %.2f\n", a / b
  }'
}
export -f run_all
export sandbox runs jar port
"$top/scripts/with-display.sh" bash -c run_all
