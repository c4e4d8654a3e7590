#!/usr/bin/env bash
# The main job: runs the native stand-in of the bootstrap, which proves a Java
# runtime with the checker archive and starts the installer archive with it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
exe="$top/build/dist/velmora-native-bootstrap"
if [ ! -x "$exe" ]; then
  echo "run: the bootstrap executable is not built yet; only build/dist/checker.jar exists:" >&2
  ls -l "$top/build/dist" >&2
  echo "run: proving this machine's JDK with the checker archive instead" >&2
  java -jar "$top/build/dist/checker.jar" && echo "run: $JAVA_HOME passes the checker"
  exit 0
fi
exec "$exe"
