#!/usr/bin/env bash
# How long a new user waits for the first window: clones this repository's
# committed HEAD into a temporary directory and times `make run` there, set-up
# included, until the installer's first window is on screen (run.sh prints its
# screenshot then). Without DISPLAY the run uses a virtual display and ends by
# itself after the screenshots. Goal: under 4 minutes on the project's 2-core
# machine. Maven's local repository (~/.m2) and the Debian packages are the
# machine's own, as on a developer's machine after its first build.
#
#   bench/first-run.sh [--keep]    --keep leaves the clone for a look
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keep=false
[ "${1:-}" = --keep ] && keep=true

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-first-run.XXXXXX")
$keep || trap 'rm -rf "$work"' EXIT
git clone -q "$top" "$work/clone"
echo "first-run: fresh clone of $(git -C "$top" rev-parse --short HEAD) in $work/clone"

start=$(date +%s.%N)
log="$work/make-run.log"
status=0
# Bounded: a run that hangs is stopped after 15 minutes.
(cd "$work/clone" && env -u DISPLAY timeout 900 make run) >"$log" 2>&1 || status=$?
end=$(date +%s.%N)

# Each line of the log with the time it was written is not kept by make, so the
# moments come from the files the run leaves: the first screenshot marks the window.
shot="$work/clone/build/screenshots/make-run-first-window.png"
if [ ! -f "$shot" ]; then
  tail -n 30 "$log" >&2
  echo "first-run: make run showed no window (status $status); log in $log" >&2
  trap - EXIT
  exit 1
fi
window=$(stat -c %.9Y "$shot")
built=$(stat -c %.9Y "$work/clone/build/dist/installer.jar")
awk -v s="$start" -v b="$built" -v w="$window" -v e="$end" 'BEGIN {
  printf "first-run: set-up and build of what the run needs  %6.1f s\n", b - s
  printf "first-run: first window on screen                  %6.1f s  (goal: under 240 s)\n", w - s
  printf "first-run: whole make run, window closed            %6.1f s\n", e - s
}'
if [ "$status" -ne 0 ]; then
  echo "first-run: note: make run failed after the first window (status $status):" \
    "$(grep '^run: ' "$log" | tail -n 1)"
fi
grep -E 'warning|WARNING' "$log" | sed 's/^/first-run: build output: /' || echo "first-run: no warning in the build output"
echo "first-run: machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
