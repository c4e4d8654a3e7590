#!/usr/bin/env bash
# The native stand-in with no working Java downloads a real runtime (a jlink
# image of the JDK here, served by the test kit on loopback) and starts the
# installer archive with it. Java 17 on PATH fails the checker, so the run
# falls back to the download. Temporary directory and home are sandboxed, with
# spaces in their paths. Afterwards the work directory (and the downloaded
# runtime with it) is gone and the log directory remains.
set -euo pipefail
if [ "${1:-}" = --run ]; then
  exe=$VELMORA_E2E_EXE sandbox=$VELMORA_E2E_SANDBOX
  env -i PATH="$sandbox/path" HOME="$sandbox/ho me" TMPDIR="$sandbox/t mp" ${DISPLAY:+DISPLAY=$DISPLAY} \
    "$exe" >"$sandbox/stdout" 2>"$sandbox/stderr" &
  boot=$!
  while kill -0 "$boot" 2>/dev/null; do
    for child in $(pgrep -P "$boot" || true); do
      if tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null | grep -q 'installer.jar'; then
        readlink "/proc/$child/exe" >"$sandbox/installer-java" 2>/dev/null || true
        kill "$child" 2>/dev/null || true
      fi
    done
    sleep 0.05
  done
  wait "$boot"
  exit
fi
source "$(dirname "$0")/lib/common.sh"
work="$top/build/e2e-download"
mkdir -p "$work"

port=$(free_port)
base="http://127.0.0.1:$port"

# A stand-in whose metadata service is the test kit.
cmake -S "$top/bootstrap" -B "$work/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_RUNTIME_META_BASE="$base" -DVELMORA_CHECKER_JAR="$top/build/dist/checker.jar" \
  -DVELMORA_INSTALLER_JAR="$top/build/dist/installer.jar" >/dev/null
cmake --build "$work/native" --target velmora-native-bootstrap >/dev/null
exe="$work/native/velmora-native-bootstrap"

"$top/scripts/jlink-runtime.sh" "$work/jre"
at_exit '"$top/scripts/testkit.sh" stop "$work/kit"'
"$top/scripts/testkit.sh" start "$work/kit" -Dvelmora.testkit.runtime.linux="$work/jre" --port "$port"
make_sandbox download
mkdir -p "$sandbox/t mp" "$sandbox/ho me" "$sandbox/path"
ln -s "$VELMORA_OLD_JAVA" "$sandbox/path/java"

# Under a virtual display the installer's window stays up until it is seen
# running on the downloaded runtime; then it is closed.
if command -v xvfb-run >/dev/null; then
  VELMORA_E2E_EXE="$exe" VELMORA_E2E_SANDBOX="$sandbox" xvfb-run -a bash "$0" --run && status=0 || status=$?
else
  VELMORA_E2E_EXE="$exe" VELMORA_E2E_SANDBOX="$sandbox" bash "$0" --run && status=0 || status=$?
fi

out="$sandbox/stdout"
[ "$status" = 0 ] || fail "exit status $status"
expect_line "$out" "None of the Javas worked, going to try downloading it"
expect_line "$out" "Going to get java meta from $base/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json for runtime java-runtime-delta for architectures linux"
expect_line "$out" "Going to get java manifest from $base/v1/packages/"
grep -qE "Downloading file from $base/v1/objects/[0-9a-f]{40}/modules to .*/java-runtime-delta/lib/modules" "$out" \
  || fail "no download of lib/modules"
runtime=$(sed -n 's/.*Finished downloading java to //p' "$out" | tr -d '\r')
[ -n "$runtime" ] || fail "no finishing line"
[[ "$runtime" == "$sandbox/t mp/.tmp"??????"/java-runtime-delta" ]] || fail "runtime directory $runtime"
expect_line "$out" "Going to try run with java at $runtime/bin/java"
expect_line "$out" "All done"
if [ -f "$sandbox/installer-java" ]; then
  [ "$(cat "$sandbox/installer-java")" = "$runtime/bin/java" ] \
    || fail "installer ran on $(cat "$sandbox/installer-java"), not on $runtime/bin/java"
else
  # Without a display the installer ends at once; its Java said so on stderr.
  grep -q 'at java.desktop/\|HeadlessException\|Exception' "$sandbox/stderr" || fail "the installer was not seen running"
fi
[ ! -e "$runtime" ] || fail "the downloaded runtime outlived the run"
dirs=$(find "$sandbox/t mp" -mindepth 1 -maxdepth 1 -name '.tmp*' | wc -l)
[ "$dirs" = 1 ] || fail "expected only the log directory, found $dirs directories"
[ -n "$(find "$sandbox/t mp" -name velmora.log)" ] || fail "no velmora.log"

if ((failures)); then
  echo "--- stdout"; sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -v 'Downloading file\|Ensuring that\|Creating dir' | tail -30
  echo "--- stderr"; tail -20 "$sandbox/stderr"
  exit 1
fi
count=$(grep -c 'Downloading file' "$out")
echo "download-native: ok, $count files downloaded"
