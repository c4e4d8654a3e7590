#!/usr/bin/env bash
# The Windows journey under Wine (tests/e2e/windows.sh) with each leg's wall
# time: the runtime download with the installer window and the installation,
# discovery through each source, the launcher-open test and question box, the
# game starts with the agent and the updater window, and the Prism leg. For
# information: Wine on this machine, not a Windows PC.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
start=$(date +%s.%N)
if ! bash "$top/tests/e2e/windows.sh" >"$top/build/e2e-windows-bench.log" 2>&1; then
  echo "windows-journey: the journey failed; see build/e2e-windows-bench.log" >&2
  tail -20 "$top/build/e2e-windows-bench.log" >&2
  exit 1
fi
end=$(date +%s.%N)
echo "Windows journey under Wine, wall time per leg (s):"
awk '{ printf "  %-10s %7.1f\n", $1, $2 }' "$top/build/e2e-windows/leg-times"
awk -v a="$start" -v b="$end" 'BEGIN { printf "  %-10s %7.1f  (set-up, builds and legs)\n", "total", b - a }'
