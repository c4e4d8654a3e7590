#!/usr/bin/env bash
# The inner loop's speed: `make dist` with nothing changed, and one bootstrap
# source file changed (touched) then built and tested natively with
# `make check-native`. Goals: under 5 s and under 30 s.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
changed=$(find bootstrap/src -name run_bootstrap.cc | head -n 1)

log=$(mktemp)
trap 'rm -f "$log"' EXIT
seconds() {  # command...: runs it quietly, prints its wall time
  local start end
  start=$(date +%s.%N)
  "$@" >"$log" 2>&1 || { echo "incremental-build: '$*' failed:" >&2; tail -n 40 "$log" >&2; return 1; }
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.1f", $2 - $1 }'
}

make -s dist >/dev/null 2>&1  # settle first: the figures are about increments
echo "no-change make dist: $(seconds make -s dist) s (goal: under 5 s)"
touch "$changed"
echo "one changed file ($changed), make check-native: $(seconds make -s check-native) s (goal: under 30 s)"
