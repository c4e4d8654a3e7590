#!/usr/bin/env bash
# Runs every benchmark under bench/ and prints its figures.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
found=0
for b in "$top"/bench/*.sh; do
  [ -e "$b" ] || continue
  found=1
  echo "=== $(basename "$b" .sh)"
  bash "$b"
done
[ "$found" = 1 ] || echo "bench: no benchmarks yet"
