#!/usr/bin/env bash
# The real .exe under Wine with no Java anywhere downloads the Windows runtime
# served by the test kit into its work directory and starts the installer
# archive with it; afterwards the work directory, runtime included, is gone.
# No Windows JDK exists here, so the served runtime's bin/javaw.exe is the
# tests' small PE helper (it records the archive it was started with and
# keeps a copy of it), next to a few plain files and a larger lib/modules.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
unset DISPLAY http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY all_proxy
work="$top/build/e2e-download"
mkdir -p "$work"

win() { echo "Z:${1//\//\\}"; }  # a Unix path as Wine sees it

port=$(free_port)
base="http://127.0.0.1:$port"

# The product, pointed at the test kit, and the PE helper that plays javaw.exe.
cmake -S "$top/bootstrap" -B "$work/mingw" -G Ninja --toolchain "$top/bootstrap/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DVELMORA_RUNTIME_META_BASE="$base" \
  -DVELMORA_CHECKER_JAR="$top/build/dist/checker.jar" -DVELMORA_INSTALLER_JAR="$top/build/dist/installer.jar" >/dev/null
cmake --build "$work/mingw" --target velmora-native-bootstrap velmora_test_child >/dev/null
exe="$work/mingw/velmora-native-bootstrap.exe"

runtime_src="$work/windows-runtime"
rm -rf "$runtime_src"
mkdir -p "$runtime_src/bin" "$runtime_src/lib/security" "$runtime_src/conf"
cp "$work/mingw/velmora_test_child.exe" "$runtime_src/bin/javaw.exe"
echo "check=0 run=0" >"$runtime_src/bin/fake-java.cfg"
printf 'JAVA_VERSION="21.0.7"\n' >"$runtime_src/release"
head -c 3000000 /dev/urandom >"$runtime_src/lib/modules"
echo "certificates" >"$runtime_src/lib/security/cacerts"

at_exit '"$top/scripts/testkit.sh" stop "$work/kit-wine"'
"$top/scripts/testkit.sh" start "$work/kit-wine" -Dvelmora.testkit.runtime.windows-x64="$runtime_src" --port "$port"
make_sandbox download-wine "$top/build"
mkdir -p "$sandbox/t mp" "$sandbox/copies" "$sandbox/local" "$sandbox/bin"
cp "$exe" "$sandbox/bin/velmora-native-bootstrap.exe"
{
  echo "@echo off"
  echo "set TEMP=$(win "$sandbox/t mp")"
  echo "set TMP=$(win "$sandbox/t mp")"
  echo "set JAVA_HOME="
  echo "set LOCALAPPDATA=$(win "$sandbox/local")"
  echo "set VELMORA_FAKE_JAVA_LOG=$(win "$sandbox/java.log")"
  echo "set VELMORA_FAKE_JAVA_COPY_DIR=$(win "$sandbox/copies")"
  echo "$(win "$sandbox/bin/velmora-native-bootstrap.exe")"
  echo "exit /b %ERRORLEVEL%"
} | sed 's/$/\r/' >"$sandbox/run.bat"
status=0
wine cmd /c "$(win "$sandbox/run.bat")" >"$sandbox/stdout" 2>"$sandbox/stderr" || status=$?
tr -d '\r' <"$sandbox/stdout" >"$sandbox/out"
out="$sandbox/out"

[ "$status" = 0 ] || fail "exit status $status"
expect_line "$out" "] None of the Javas worked, going to try downloading it"
expect_line "$out" "] Going to get java meta from $base/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json for runtime java-runtime-delta for architectures windows-x64, windows-x86"
expect_line "$out" "] Going to get java manifest from $base/v1/packages/"
runtime=$(sed -n 's/.*\] Finished downloading java to //p' "$out")
[[ "$runtime" == "$(win "$sandbox/t mp")\\.tmp"??????"\\java-runtime-delta" ]] || fail "runtime directory: $runtime"
expect_line "$out" "to $runtime\\lib/modules"
expect_line "$out" "] Ensuring that $runtime\\lib/security exists"
expect_line "$out" "] Going to try run with java at $runtime\\bin\\javaw.exe"
expect_line "$out" "] All done"
# The helper ran once, for the installer archive, and saw it whole.
[ "$(wc -l <"$sandbox/java.log" 2>/dev/null || echo 0)" = 1 ] || fail "javaw.exe ran $(wc -l <"$sandbox/java.log" 2>/dev/null || echo 0) times"
grep -q 'installer\.jar' "$sandbox/java.log" 2>/dev/null || fail "javaw.exe was not started with the installer archive"
cmp -s "$sandbox/copies/"*installer.jar "$top/build/dist/installer.jar" || fail "the installer archive it saw differs"
[ "$(find "$sandbox/t mp" -mindepth 1 -maxdepth 1 -name '.tmp*' | wc -l)" = 1 ] \
  || fail "expected only the log directory in the temporary directory"
[ -z "$(find "$sandbox/t mp" -name 'java-runtime-delta')" ] || fail "the downloaded runtime outlived the run"

if ((failures)); then
  echo "--- stdout"; cat "$out"; echo "--- stderr"; tail -20 "$sandbox/stderr"
  exit 1
fi
echo "download-wine: ok"
