#!/usr/bin/env bash
# The runtime download against the test kit on loopback, serving a jlink
# runtime shaped like the vendor's (a few hundred files, one ~100 MB
# lib/modules). Three figures, measured in alternating rounds:
#   - curl alone: the same URLs (index, manifest, every file) in sequence over
#     one connection, bodies written to files: the wire
#   - curl + sha1sum: the same, then sha1sum of every file: the same work the
#     bootstrap does, done by hand
#   - the bootstrap's download (fetch, SHA-1 check, write)
# Goals: bootstrap >= 0.9 x the throughput of curl + sha1sum and >= 0.8 x curl
# alone; peak resident memory <= 2 x the largest file + 32 MB.
# Every curl transfer is checked for status 200 and its byte count; the kit
# is warmed up until two rounds in a row agree within 10 %. RUNS rounds
# (default 7) count; medians with the spread (lowest-highest) are printed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
runs=${RUNS:-7}
work="$top/build/bench-download"
mkdir -p "$work"

cmake -S "$top/bootstrap" -B "$work/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/native" --target velmora_download_bench >/dev/null
"$top/scripts/jlink-runtime.sh" "$top/build/e2e-download/jre"
"$top/scripts/testkit.sh" start "$work/kit" -Dvelmora.testkit.runtime.linux="$top/build/e2e-download/jre"
trap '"$top/scripts/testkit.sh" stop "$work/kit"; rm -rf "$work/out"' EXIT
base="http://127.0.0.1:$(cat "$work/kit/port")"
index_url="$base/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json"

# The same requests for curl, one connection, bodies written to files; the
# byte count each transfer must have goes to expected.txt.
python3 "$top/bench/lib/runtime-transfers.py" "$index_url" "$work/curl.cfg" "$work/out/curl" "$work/expected.txt"
files=$(grep -c '^url' "$work/curl.cfg")
largest=$(find "$top/build/e2e-download/jre" -type f -printf '%s\n' | sort -n | tail -1)
total=$(find "$top/build/e2e-download/jre" -type f -printf '%s\n' | awk '{s+=$1} END {print s}')

# Clean slate before every measured run: the previous run's files removed
# and flushed, so no side pays for another's clean-up.
fresh() { rm -rf "$work/out"; mkdir -p "$work/out/boot" "$work/out/curl"; sync; }
now() { date +%s.%N; }
run_boot() {
  fresh
  /usr/bin/time -f '%M' -o "$work/rss" "$work/native/velmora_download_bench" "$base" "$work/out/boot" >"$work/took"
}
# curl's own exit status covers only its last transfer, so each one's status
# and byte count are checked.
curl_checked() {
  curl -s --config "$work/curl.cfg" -w '%{http_code} %{size_download}\n' >"$work/got.txt" || true
  if ! cmp -s "$work/got.txt" "$work/expected.txt"; then
    echo "a curl transfer failed or came short:" >&2
    diff "$work/expected.txt" "$work/got.txt" | head >&2
    exit 1
  fi
}
run_curl() {
  fresh
  local start; start=$(now)
  curl_checked
  python3 -c "print($(now) - $start)" >"$work/took"
}
run_curl_sha1() {
  fresh
  local start; start=$(now)
  curl_checked
  (cd "$work/out/curl" && find . -type f -print0 | xargs -0 sha1sum >/dev/null)
  python3 -c "print($(now) - $start)" >"$work/took"
}

# Warm-up: until two curl rounds in a row agree within 10 % (at most 8), then
# one round of each other side.
previous=
for _ in $(seq 8); do
  run_curl
  t=$(cat "$work/took")
  if [ -n "$previous" ] && python3 -c "import sys; a, b = $previous, $t; sys.exit(0 if abs(a - b) <= 0.1 * max(a, b) else 1)"; then
    break
  fi
  previous=$t
done
run_boot; run_curl_sha1

boot_times=() curl_times=() sha1_times=() rss=()
sides=(boot curl curl_sha1)
for i in $(seq "$runs"); do
  # Rotate who goes first, so drift in the machine's load hits every side.
  order=("${sides[@]:i%3}" "${sides[@]:0:i%3}")
  for side in "${order[@]}"; do
    case $side in
    boot) run_boot; boot_times+=("$(cat "$work/took")"); rss+=("$(cat "$work/rss")") ;;
    curl) run_curl; curl_times+=("$(cat "$work/took")") ;;
    curl_sha1) run_curl_sha1; sha1_times+=("$(cat "$work/took")") ;;
    esac
  done
done
python3 - "$largest" "$total" "$files" "${boot_times[*]}" "${curl_times[*]}" "${sha1_times[*]}" "${rss[*]}" <<'PY'
import statistics, sys
largest, total, files = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
boot, curl, sha1 = ([float(x) for x in a.split()] for a in sys.argv[4:7])
rss = [int(x) * 1024 for x in sys.argv[7].split()]
mb = 1024 * 1024
med = statistics.median
def spread(xs, fmt="{:.2f}"):
    return f"{fmt.format(min(xs))}-{fmt.format(max(xs))}"
print(f"runtime: {files - 2} files, {total / mb:.1f} MB, largest {largest / mb:.1f} MB; {len(boot)} rounds")
for name, xs in (("curl alone (the wire)", curl), ("curl + sha1sum", sha1), ("bootstrap", boot)):
    print(f"{name:24} {med(xs):.2f} s ({total / mb / med(xs):.1f} MB/s), rounds {spread(xs)} s")
# Ratios of throughput per round (the rounds ran side by side), median and spread.
for name, other, goal in (("curl + sha1sum", sha1, 0.9), ("curl alone", curl, 0.8)):
    ratios = [o / b for o, b in zip(other, boot)]
    r = med(ratios)
    print(f"bootstrap / {name}: {r:.2f} (rounds {spread(ratios)}; goal >= {goal}: {'met' if r >= goal else 'NOT met'})")
peak = max(rss)
limit = 2 * largest + 32 * mb
print(f"peak resident memory: {peak / mb:.1f} MB (median {med(rss) / mb:.1f}) against largest file {largest / mb:.1f} MB "
      f"(goal <= {limit / mb:.1f} MB: {'met' if peak <= limit else 'NOT met'})")
PY
