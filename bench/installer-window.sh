#!/usr/bin/env bash
# Time from `java -jar installer.jar` to the installer window being shown, against
# the same JVM opening a bare Swing window the same way. A sandbox home holds one
# official launcher root and the update service is the local world, so the window
# opens without a question. Both sides run with the same small probe agent that
# ends the JVM the moment its first window is opened, so each figure is the wall
# time of one whole process. Goal: ratio <= 1.5.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
jar="$top/build/dist/installer.jar"
runs="${VELMORA_BENCH_RUNS:-7}"
[ -f "$jar" ] || { echo "installer-window: $jar is not built (make dist)" >&2; exit 1; }
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-window.XXXXXX")
cleanup() { "$top/scripts/testkit.sh" stop "$sandbox/world" 2>/dev/null || true; rm -rf "$sandbox"; }
trap cleanup EXIT

mkdir -p "$sandbox/home/.minecraft" "$sandbox/probe" "$sandbox/bare"
echo '{"profiles":{}}' >"$sandbox/home/.minecraft/launcher_profiles.json"

cat >"$sandbox/probe/WindowProbe.java" <<'JAVA'
import java.awt.AWTEvent;
import java.awt.Toolkit;
import java.awt.event.WindowEvent;

public final class WindowProbe {
    public static void premain(String args) {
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
javac -d "$sandbox/probe" "$sandbox/probe/WindowProbe.java"
jar cfm "$sandbox/probe.jar" "$sandbox/probe/manifest.txt" -C "$sandbox/probe" WindowProbe.class
javac -d "$sandbox/bare" "$sandbox/bare/BareWindow.java"
jar cfe "$sandbox/bare.jar" BareWindow -C "$sandbox/bare" BareWindow.class

"$top/scripts/testkit.sh" start "$sandbox/world"
port=$(cat "$sandbox/world/port")

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timed() { # command... ; prints milliseconds
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1
  end=$(now)
  echo $(((end - start) / 1000000))
}
installer_once() {
  timed java -javaagent:"$sandbox/probe.jar" -Duser.home="$sandbox/home" \
    -Dbrenvo.updateUrl="http://127.0.0.1:$port/brenvo/" -jar "$jar"
}
bare_once() {
  timed java -javaagent:"$sandbox/probe.jar" -Duser.home="$sandbox/home" -jar "$sandbox/bare.jar"
}

run_all() {
  installer_once >/dev/null; bare_once >/dev/null  # warm the file cache
  : >"$sandbox/installer.ms"; : >"$sandbox/bare.ms"
  for _ in $(seq 1 "$runs"); do
    installer_once >>"$sandbox/installer.ms"
    bare_once >>"$sandbox/bare.ms"
  done
  local installer bare
  installer=$(median <"$sandbox/installer.ms")
  bare=$(median <"$sandbox/bare.ms")
  echo "installer window shown: ${installer} ms (median of $runs)"
  echo "bare Swing window shown: ${bare} ms (median of $runs)"
  awk -v a="$installer" -v b="$bare" 'BEGIN { printf "ratio: %.2f (goal <= 1.5)\n", a / b }'
}
export -f run_all installer_once bare_once timed now median
export sandbox runs jar port
"$top/scripts/with-display.sh" bash -c run_all
