#!/usr/bin/env bash
# Far servers and slow lines, on this machine only. Everything runs on the
# loopback interface of a network namespace made for the run: the line's rate
# is shaped there with TBF on that lo, and since the kernel has no delay
# emulation, the round trip is added by the test kit, which holds every
# response head back by one round trip (--latency). A new connection's
# handshake costs no extra round trip here.
#
# Printed side by side:
#   1. the runtime download on (a) 100 Mbit/s, 40 ms and (b) 10 Mbit/s, 80 ms:
#      the bootstrap, curl fetching the same list one after another over one
#      connection, and the floor (bytes / rate + files x round trip).
#      Goals: (b) finishes; bootstrap <= 1.05 x curl and <= 1.1 x floor.
#   2. the whole unattended install (configuration refresh, then installation)
#      into each launcher at 150 ms (INSTALL_RTT_MS): the round trips waited one
#      after another (far minus near over the round trip) beside the chain of
#      requests that depend on each other (goal <= 1.2 x chain).
#   3. the launch-time agent's update check at 40 ms: what the agent adds to a
#      game's start (bench/agent-startup.sh with the kit's --latency), the
#      round trips it waits for, and what one GET alone adds beside it.
# WAN_PARTS="download installs agent" picks parts (all by default); RUNS,
# INSTALL_RUNS and AGENT_RUNS set the rounds of each.
# Needs root for the namespace (CI and the developers' machines run as root);
# without it, or without TBF, part 1 says so and is skipped.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
work="$top/build/bench-wan"
runs=${RUNS:-1}
mkdir -p "$work"
ns="velmora-wan-$$"
cleanup() {
  "$top/scripts/testkit.sh" stop "$work/kit" 2>/dev/null || true
  ip netns del "$ns" 2>/dev/null || true
  rm -rf "$work/out"
}
trap cleanup EXIT

summary=()
# Which parts to run (all by default): WAN_PARTS="download installs agent".
parts=" ${WAN_PARTS:-download installs agent} "

# --- 1. The runtime download on two lines --------------------------------
line() { # RATE_MBIT RTT_MS
  local mbit=$1 rtt=$2
  ip netns exec "$ns" tc qdisc replace dev lo root tbf rate "${mbit}mbit" burst 64kb latency 200ms
  "$top/scripts/testkit.sh" stop "$work/kit"
  ip netns exec "$ns" "$top/scripts/testkit.sh" start "$work/kit" \
    -Dvelmora.testkit.runtime.linux="$top/build/e2e-download/jre" --latency "$rtt"
  local base index_url
  base="http://127.0.0.1:$(cat "$work/kit/port")"
  index_url="$base/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json"
  ip netns exec "$ns" python3 "$top/bench/lib/runtime-transfers.py" "$index_url" "$work/curl.cfg" "$work/out/curl" \
    "$work/expected.txt"
  local requests bytes boot=() curl=()
  requests=$(grep -c '^url' "$work/curl.cfg")
  bytes=$(awk '{s += $2} END {print s}' "$work/expected.txt")
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"; mkdir -p "$work/out/boot" "$work/out/curl"
    if ip netns exec "$ns" "$work/native/velmora_download_bench" "$base" "$work/out/boot" >"$work/took" 2>"$work/boot.err"; then
      boot+=("$(cat "$work/took")")
    else
      boot+=("failed")
      cat "$work/boot.err" >&2
    fi
    rm -rf "$work/out"; mkdir -p "$work/out/boot" "$work/out/curl"
    local start end
    start=$(date +%s.%N)
    ip netns exec "$ns" curl -s --config "$work/curl.cfg" -w '%{http_code} %{size_download}\n' >"$work/got.txt" || true
    end=$(date +%s.%N)
    if cmp -s "$work/got.txt" "$work/expected.txt"; then
      curl+=("$(python3 -c "print($end - $start)")")
    else
      curl+=("failed")
    fi
  done
  summary+=("$(python3 - "$mbit" "$rtt" "$requests" "$bytes" "${boot[*]}" "${curl[*]}" <<'PY'
import statistics, sys
mbit, rtt, requests, total = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
boot, curl = sys.argv[5].split(), sys.argv[6].split()
floor = total / (mbit * 1e6 / 8) + requests * rtt / 1000
def med(xs):
    ok = [float(x) for x in xs if x != "failed"]
    return statistics.median(ok) if len(ok) == len(xs) else None
b, c = med(boot), med(curl)
head = f"download {mbit:>3} Mbit/s {rtt} ms: {requests} requests, {total / 1e6:.1f} MB; floor {floor:6.1f} s"
if b is None:
    print(f"{head}; bootstrap FAILED; curl {c if c is None else f'{c:.1f} s'}; goals NOT met")
else:
    cs = "failed" if c is None else f"{c:6.1f} s"
    vs_curl = "" if c is None else f", x{b / c:.3f} curl (goal <= 1.05: {'met' if b <= 1.05 * c else 'NOT met'})"
    print(f"{head}; curl {cs}; bootstrap {b:6.1f} s (finished){vs_curl}, "
          f"x{b / floor:.3f} floor (goal <= 1.1: {'met' if b <= 1.1 * floor else 'NOT met'})")
PY
)")
}

shaping=ok
if [[ " $parts " != *" download "* ]]; then
  :
elif ! ip netns add "$ns" 2>/dev/null; then
  shaping="no network namespace could be made (needs root)"
elif ! ip netns exec "$ns" ip link set lo up mtu 1500 ||
  ! ip netns exec "$ns" tc qdisc add dev lo root tbf rate 100mbit burst 64kb latency 200ms 2>/dev/null; then
  shaping="this kernel has no TBF rate shaping"
fi
if [[ " $parts " != *" download "* ]]; then
  :
elif [ "$shaping" = ok ]; then
  cmake -S "$top/bootstrap" -B "$work/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/native" --target velmora_download_bench >/dev/null
  "$top/scripts/jlink-runtime.sh" "$top/build/e2e-download/jre" >/dev/null
  line 100 40
  line 10 80
  "$top/scripts/testkit.sh" stop "$work/kit"
else
  summary+=("download on slow lines: skipped, $shaping")
fi

# --- 2. The whole install at a far server's round trip ----------------------
# The whole unattended install, as admins and the window run it (configuration refresh, then
# installation), for each launcher kind: far minus near over the round trip is the number of
# round trips waited one after another, printed beside the chain of requests that depend on
# each other (goal: at most 1.2 x that chain). No rate shaping: the documents are small.
if [[ " $parts " == *" installs "* ]]; then
  cd "$top"
  source "$top/bench/lib/installer-test-classpath.sh"
  # The test kit and common classes of this tree come first, ahead of any installed copy.
  cp="$top/testkit/target/classes:$top/common/target/classes:$(installer_test_classpath "$work")"
  rm -rf "$work/installs"
  summary+=("load average before the installs: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)")
  while IFS= read -r l; do summary+=("$l"); done < <(java -Dorg.slf4j.simpleLogger.defaultLogLevel=warn -cp "$cp" \
    brenvo.app.WholeInstallBenchmark "$work/installs" "${INSTALL_RUNS:-5}" "${INSTALL_RTT_MS:-150}" \
    2> >(grep -v ' INFO ' >&2))
  summary+=("load average after the installs: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)")
fi

# --- 3. The agent's update check at 40 ms -----------------------------------
# With the subchannel current the agent sends one request (latest_subchannel), so it waits for
# one round trip; the floor beside it in bench/agent-startup.sh sends that one request and nothing else.
if [[ " $parts " == *" agent "* ]]; then
  VELMORA_BENCH_KIT_ARGS="--latency 40" VELMORA_BENCH_RUNS="${AGENT_RUNS:-5}" bash "$top/bench/agent-startup.sh" \
    >"$work/agent.txt"
  agent=$(awk '/^agent start-up cost, http:/ {print $5}' "$work/agent.txt")
  floor=$(awk '/^floor cost, http:/ {print $4}' "$work/agent.txt")
  without=$(awk '/^game without agent:/ {print $4}' "$work/agent.txt")
  summary+=("agent update check at 40 ms round trip: start without agent $without ms; the agent adds $agent ms \
(pack updater's own run subtracted), waiting for 1 round trip (latest_subchannel); one GET alone adds $floor ms")
fi

echo "--- far servers and slow lines"
printf '%s\n' "${summary[@]}"
