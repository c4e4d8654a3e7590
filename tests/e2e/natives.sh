#!/usr/bin/env bash
# The launcher-open libraries carried in the installer archive: the x64 DLL
# under Wine, answering with and without another process holding the named
# mutex "MojangLauncher", and giving the short form of a folder whose name
# holds '='; the 32-bit and ARM64 DLLs by their export tables (the Wine here
# runs 64-bit programs only).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$top"
jar=${INSTALLER_JAR:-build/dist/installer.jar}
work=${NATIVES_WORK:-build/e2e-natives}
rm -rf "$work" && mkdir -p "$work"
name=Java_net_fabricmc_installer_launcher_MojangLauncherHelper_isMojangLauncherOpen
short_name=Java_brenvo_util_ShortPaths_shortPathName

unzip -q -o "$jar" 'natives/*' -d "$work"
x86_64-w64-mingw32-gcc -O2 -Wall -municode -static -I natives/include/win32 -I "${JAVA_HOME:?}/include" \
  -o "$work/natives_test.exe" natives/test/natives_test.c

echo "--- windows-x64.dll under Wine"
if ! wine "$work/natives_test.exe" "$work/natives/windows-x64.dll"; then
  fail "windows-x64.dll under Wine"
fi
echo "--- windows-x64.dll short paths under Wine"
if ! wine "$work/natives_test.exe" --short-path "$work/natives/windows-x64.dll"; then
  fail "windows-x64.dll short paths under Wine"
fi

# Each library: the right machine and exactly the expected exports.
check_exports() {
  local dll=$1 machine=$2 want=$3 got
  if [ ! -f "$work/natives/$dll" ]; then fail "$dll missing from the archive"; return; fi
  got=$(llvm-readobj --coff-exports "$work/natives/$dll" | sed -n 's/^ *Name: \(..*\)$/\1/p')
  local arch
  arch=$(llvm-readobj --file-headers "$work/natives/$dll" | sed -n 's/^ *Machine: \([A-Z0-9_]*\).*/\1/p')
  if [ "$got" != "$want" ] || [ "$arch" != "$machine" ]; then
    fail "$dll exports [$got] for $arch, want [$want] for $machine"
  else
    echo "ok: $dll ($arch) exports $got"
  fi
}
check_exports windows-x64.dll IMAGE_FILE_MACHINE_AMD64 "$short_name"$'\n'"$name"
check_exports windows-Win32.dll IMAGE_FILE_MACHINE_I386 "_${short_name}@12"$'\n'"_${name}@8"
check_exports windows-ARM64.dll IMAGE_FILE_MACHINE_ARM64 "$short_name"$'\n'"$name"
exit $((failures > 0))
