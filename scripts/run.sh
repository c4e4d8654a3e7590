#!/usr/bin/env bash
# The main job: runs the native stand-in of the bootstrap end to end. It
# proves the Java runtimes it finds with the checker archive, starts the
# installer archive with the first that works (or fetches one) and waits for
# it. Without a display the installer's window goes to a virtual one (Xvfb).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
exe="$top/build/dist/velmora-native-bootstrap"
if [ ! -x "$exe" ]; then
  echo "run: $exe is not built; run 'make dist' first" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  echo "run: no DISPLAY, using a virtual display (xvfb-run)" >&2
  exec xvfb-run -a "$exe"
fi
exec "$exe"
