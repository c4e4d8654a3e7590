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

game_once() { # [agent option]
  (cd "$sandbox/game" && BENCH_LAUNCH_NS=$(now) "$java" "$@" -cp "$sandbox/classes" Clock 2>/dev/null | tail -n 1)
}
pack_updater_once() {
  local t0; t0=$(now)
  (cd "$sandbox/reserved" && "$java" -jar unsup.jar client >/dev/null 2>&1)
  echo $(($(now) - t0))
}

game_once >/dev/null; game_once "-javaagent:$sandbox/reserved/brenvo.jar=$config" >/dev/null  # warm the file cache
: >"$sandbox/plain.ns"; : >"$sandbox/agent.ns"; : >"$sandbox/unsup.ns"
for _ in $(seq "$runs"); do
  game_once >>"$sandbox/plain.ns"
  game_once "-javaagent:$sandbox/reserved/brenvo.jar=$config" >>"$sandbox/agent.ns"
  pack_updater_once >>"$sandbox/unsup.ns"
done
grep -q "Successfully run unsup, handing over control to game" "$sandbox/game/brenvo.log" ||
  { echo "bench: the agent did not hand over to the game:" >&2; cat "$sandbox/game/brenvo.log" >&2; exit 1; }
plain=$(median <"$sandbox/plain.ns")
agent=$(median <"$sandbox/agent.ns")
unsup=$(median <"$sandbox/unsup.ns")
awk -v p="$plain" -v a="$agent" -v u="$unsup" -v n="$runs" 'BEGIN {
  printf "JVM start to game main, no agent (median of %d):   %.1f ms\n", n, p / 1e6
  printf "JVM start to game main, with agent (median of %d): %.1f ms\n", n, a / 1e6
  printf "pack updater run on its own (median of %d):        %.1f ms\n", n, u / 1e6
  printf "agent start-up cost: %.1f ms (goal <= 150 ms)\n", (a - u - p) / 1e6
}'
