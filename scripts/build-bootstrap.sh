#!/usr/bin/env bash
# Configures and builds the bootstrap twice: natively (the POSIX stand-in) and
# cross-compiled with mingw-w64 (the Windows product), both embedding the two
# archives from build/dist/. VELMORA_HOMEPAGE, when set, is the product's web
# address in the user agent of the runtime download.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dist="$top/build/dist"
cd "$top/bootstrap"
for preset in native mingw; do
  cmake --preset "$preset" -DVELMORA_CHECKER_JAR="$dist/checker.jar" \
    -DVELMORA_INSTALLER_JAR="$dist/installer.jar" \
    ${VELMORA_HOMEPAGE:+-DVELMORA_HOMEPAGE="$VELMORA_HOMEPAGE"} >/dev/null
  cmake --build --preset "$preset"
done
for exe in velmora-native-bootstrap velmora-native-bootstrap.exe; do
  for dir in "$top/build/bootstrap-native" "$top/build/bootstrap-mingw"; do
    [ -f "$dir/$exe" ] && cp "$dir/$exe" "$dist/$exe"
  done
done
true
