#!/usr/bin/env bash
# The native bootstrap's overhead: its whole run (log and work directories,
# extraction of both archives, discovery, one checker run, one installer
# launch, clean-up) against the same two Java processes started directly.
# The Java runtime is a wrapper around the JDK 21+ that, for the installer
# archive, starts the JVM on the checker instead, so that no window opens;
# both sides pay for exactly the same child processes. Goal: ratio <= 1.05.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
exe="${VELMORA_BOOTSTRAP:-$top/build/dist/velmora-native-bootstrap}"
runs="${VELMORA_BENCH_RUNS:-7}"
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/jdk/bin" "$sandbox/tmp" "$sandbox/home" "$sandbox/empty"
cp "$top/build/dist/checker.jar" "$sandbox/checker.jar"
cp "$top/build/dist/installer.jar" "$sandbox/installer.jar"
cat >"$sandbox/jdk/bin/java" <<WRAP
#!/bin/sh
case "\$2" in
  *installer.jar) exec "$JAVA_HOME/bin/java" -jar "$sandbox/checker.jar" ;;
  *) exec "$JAVA_HOME/bin/java" "\$@" ;;
esac
WRAP
chmod +x "$sandbox/jdk/bin/java"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

bootstrap_once() {
  env -i PATH="$sandbox/empty" HOME="$sandbox/home" TMPDIR="$sandbox/tmp" JAVA_HOME="$sandbox/jdk" \
    "$exe" >/dev/null 2>&1
}
direct_once() {
  local env=(env -i PATH="$sandbox/empty" HOME="$sandbox/home" TMPDIR="$sandbox/tmp" JAVA_HOME="$sandbox/jdk")
  "${env[@]}" "$sandbox/jdk/bin/java" -jar "$sandbox/checker.jar"
  "${env[@]}" "$sandbox/jdk/bin/java" -jar "$sandbox/installer.jar"
}

bootstrap_once; direct_once  # warm the file cache
: >"$sandbox/boot.ns"; : >"$sandbox/direct.ns"
for _ in $(seq "$runs"); do
  t0=$(now); direct_once; t1=$(now); bootstrap_once; t2=$(now)
  echo $((t1 - t0)) >>"$sandbox/direct.ns"
  echo $((t2 - t1)) >>"$sandbox/boot.ns"
done
grep -q "All done" "$(find "$sandbox/tmp" -name velmora.log | head -n 1)" || { echo "bench: the run did not finish" >&2; exit 1; }
boot=$(median <"$sandbox/boot.ns")
direct=$(median <"$sandbox/direct.ns")
awk -v b="$boot" -v d="$direct" -v n="$runs" 'BEGIN {
  printf "bootstrap whole run (median of %d): %.1f ms\n", n, b / 1e6
  printf "same child processes directly:      %.1f ms\n", d / 1e6
  printf "overhead ratio: %.3f (goal <= 1.05)\n", b / d
}'
