#!/usr/bin/env bash
# The launch-time agent's own start-up cost: the time from starting the game's
# JVM to the game's main class with the agent attached (subchannel current, so
# the agent asks the test kit's update service and runs the pack updater),
# less the pack updater's own run, against the same JVM starting the game
# without the agent. The pack updater is whatever the archive carries (the
# test double in development builds), timed on its own and subtracted.
# Goal: <= 150 ms added.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
jar="${VELMORA_INSTALLER_JAR:-$top/build/dist/installer.jar}"
runs="${VELMORA_BENCH_RUNS:-7}"
java="$JAVA_HOME/bin/java"
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-agent.XXXXXX")
trap '"$top/scripts/testkit.sh" stop "$sandbox/kit"; rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/reserved" "$sandbox/game" "$sandbox/classes"

cp "$jar" "$sandbox/reserved/brenvo.jar"
unzip -p "$jar" unsup/jar >"$sandbox/reserved/unsup.jar"

# The stand-in game prints how long after the shell's launch time its main ran.
cat >"$sandbox/Clock.java" <<'JAVA'
public final class Clock {
    public static void main(String[] args) {
        java.time.Instant now = java.time.Instant.now();
        long launched = Long.parseLong(System.getenv("BENCH_LAUNCH_NS"));
        System.out.println(now.getEpochSecond() * 1_000_000_000L + now.getNano() - launched);
    }
}
JAVA
"$JAVA_HOME/bin/javac" --release 21 -d "$sandbox/classes" "$sandbox/Clock.java"

"$top/scripts/testkit.sh" start "$sandbox/kit"
base="http://127.0.0.1:$(cat "$sandbox/kit/port")/brenvo/"
key=$(curl -fsS "${base}_testkit/public_key")
config=$(printf '{"installName":"velmora","subchannel":"stable","mcVersion":"1.21.8","loaderVersion":"0.17.2","updateUriPrefix":"%s","unsupConfig":"","publicKey":"%s"}' "$base" "$key" | base64 -w0)

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
cpu_ms() { awk '{printf "%d\n", ($1 + $2) * 1000}' "$sandbox/cpu"; }  # user + system of the run and its children

game_once() { # <name> [agent option]: wall time to main and CPU time
  local name=$1; shift
  (cd "$sandbox/game" && BENCH_LAUNCH_NS=$(now) /usr/bin/time -f '%U %S' -o "$sandbox/cpu" \
    "$java" "$@" -cp "$sandbox/classes" Clock 2>/dev/null | tail -n 1) >>"$sandbox/$name.ns"
  cpu_ms >>"$sandbox/$name.cpu"
}
pack_updater_once() {
  local t0; t0=$(now)
  (cd "$sandbox/reserved" && /usr/bin/time -f '%U %S' -o "$sandbox/cpu" "$java" -jar unsup.jar client >/dev/null 2>&1)
  echo $(($(now) - t0)) >>"$sandbox/unsup.ns"
  cpu_ms >>"$sandbox/unsup.cpu"
}

agent="-javaagent:$sandbox/reserved/brenvo.jar=$config"
game_once warm; game_once warm "$agent"  # warm the file cache
for _ in $(seq "$runs"); do
  game_once plain
  game_once agent "$agent"
  pack_updater_once
done
grep -q "Successfully run unsup, handing over control to game" "$sandbox/game/brenvo.log" ||
  { echo "bench: the agent did not hand over to the game:" >&2; cat "$sandbox/game/brenvo.log" >&2; exit 1; }
for f in plain agent unsup; do
  eval "${f}_ns=$(median <"$sandbox/$f.ns") ${f}_cpu=$(median <"$sandbox/$f.cpu")"
done
awk -v p="$plain_ns" -v a="$agent_ns" -v u="$unsup_ns" -v pc="$plain_cpu" -v ac="$agent_cpu" -v uc="$unsup_cpu" \
    -v n="$runs" -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
  printf "medians of %d runs (load average %s)           wall to main   CPU\n", n, load
  printf "game without agent:                              %8.1f ms  %5d ms\n", p / 1e6, pc
  printf "game with agent (pack updater included):         %8.1f ms  %5d ms\n", a / 1e6, ac
  printf "pack updater on its own:                         %8.1f ms  %5d ms\n", u / 1e6, uc
  printf "agent start-up cost: %.1f ms wall, %d ms CPU (goal <= 150 ms)\n", (a - u - p) / 1e6, ac - uc - pc
}'
