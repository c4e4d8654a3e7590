#!/usr/bin/env bash
# The runtime download against the test kit on loopback, serving a jlink
# runtime shaped like the vendor's (a few hundred files, one ~100 MB
# lib/modules):
#   - throughput: the bootstrap's download time against curl fetching the same
#     URLs (index, manifest, every file) in sequence over one connection;
#     ratio = curl time / bootstrap time (goal >= 0.8)
#   - memory: the bootstrap's peak resident set against the largest file
#     (goal <= 2 x largest + 32 MB)
# Each side runs RUNS times (default 5) after one warm-up round; the median
# counts. Loopback has no network cost, so local work weighs heavily here.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
runs=${RUNS:-5}
work="$top/build/bench-download"
mkdir -p "$work"

cmake -S "$top/bootstrap" -B "$work/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/native" --target velmora_download_bench >/dev/null
"$top/scripts/jlink-runtime.sh" "$top/build/e2e-download/jre"
"$top/scripts/testkit.sh" start "$work/kit" -Dvelmora.testkit.runtime.linux="$top/build/e2e-download/jre"
trap '"$top/scripts/testkit.sh" stop "$work/kit"; rm -rf "$work/out"' EXIT
base="http://127.0.0.1:$(cat "$work/kit/port")"
index_url="$base/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json"

# The same requests for curl, one connection, bodies written to files.
python3 - "$index_url" "$work/curl.cfg" "$work/out/curl" <<'PY'
import json, sys, urllib.request
index_url, config, out = sys.argv[1:]
index = json.load(urllib.request.urlopen(index_url))
manifest_url = index["linux"]["java-runtime-delta"][0]["manifest"]["url"]
manifest = json.load(urllib.request.urlopen(manifest_url))
urls = [index_url, manifest_url] + [e["downloads"]["raw"]["url"] for e in manifest["files"].values() if e["type"] == "file"]
with open(config, "w") as f:
    for i, url in enumerate(urls):
        f.write(f'url = "{url}"\noutput = "{out}/{i}"\n')
PY
files=$(grep -c '^url' "$work/curl.cfg")
largest=$(find "$top/build/e2e-download/jre" -type f -printf '%s\n' | sort -n | tail -1)
total=$(find "$top/build/e2e-download/jre" -type f -printf '%s\n' | awk '{s+=$1} END {print s}')

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
boot_times=() curl_times=() rss=()
# Clean slate before every measured run: the previous run's files removed
# and flushed, so neither side pays for the other's clean-up.
fresh() { rm -rf "$work/out"; mkdir -p "$work/out/boot" "$work/out/curl"; sync; }
run_boot() {
  fresh
  /usr/bin/time -f '%M' -o "$work/rss" "$work/native/velmora_download_bench" "$base" "$work/out/boot" >"$work/took"
}
run_curl() {
  fresh
  local start end
  start=$(date +%s.%N)
  curl -s --fail --config "$work/curl.cfg"
  end=$(date +%s.%N)
  python3 -c "print($end - $start)" >"$work/took"
}
# One unmeasured round warms the server and the page cache for both.
run_boot; run_curl
for i in $(seq "$runs"); do
  # Alternate who goes first, so drift in the machine's load hits both.
  if ((i % 2)); then order="boot curl"; else order="curl boot"; fi
  for side in $order; do
    if [ "$side" = boot ]; then
      run_boot; boot_times+=("$(cat "$work/took")"); rss+=("$(cat "$work/rss")")
    else
      run_curl; curl_times+=("$(cat "$work/took")")
    fi
  done
done
boot=$(printf '%s\n' "${boot_times[@]}" | median)
curl_s=$(printf '%s\n' "${curl_times[@]}" | median)
peak_kb=$(printf '%s\n' "${rss[@]}" | median)
python3 - "$boot" "$curl_s" "$peak_kb" "$largest" "$total" "$files" <<'PY'
import sys
boot, curl, peak_kb, largest, total, files = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
mb = 1024 * 1024
print(f"runtime: {files - 2} files, {total / mb:.1f} MB, largest {largest / mb:.1f} MB")
print(f"bootstrap download: {boot:.2f} s ({total / mb / boot:.1f} MB/s)")
print(f"curl, one connection: {curl:.2f} s ({total / mb / curl:.1f} MB/s)")
ratio = curl / boot
print(f"throughput ratio bootstrap/curl: {ratio:.2f} (goal >= 0.8: {'met' if ratio >= 0.8 else 'NOT met'})")
peak = peak_kb * 1024
limit = 2 * largest + 32 * mb
print(f"peak resident memory: {peak / mb:.1f} MB against largest file {largest / mb:.1f} MB "
      f"(goal <= {limit / mb:.1f} MB: {'met' if peak <= limit else 'NOT met'})")
PY
