#!/usr/bin/env bash
# How long a new user waits for the first window: clones this repository's
# committed HEAD into a temporary directory and times `make run` there, set-up
# included, until the installer's first window is on screen (run.sh prints its
# screenshot then). Without DISPLAY the run uses a virtual display and ends by
# itself after the screenshots. Goal: under 4 minutes on the project's 2-core
# machine. Two runs, each in a clone of its own:
#   warm   Maven's local repository is the machine's own (where scripts/maven-repo.sh
#          finds it), as on a developer's machine after its first build
#   empty  an empty home folder, an empty Maven repository and no pip cache, as on a
#          machine that never built the project (Maven is pointed at them explicitly:
#          Java takes the home folder from the password file, not from $HOME)
# The Debian packages are the machine's in both.
#
#   bench/first-run.sh [--keep]    --keep leaves the clones for a look
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keep=false
[ "${1:-}" = --keep ] && keep=true

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-first-run.XXXXXX")
$keep || trap 'rm -rf "$work"' EXIT
echo "first-run: fresh clones of $(git -C "$top" rev-parse --short HEAD) in $work"
failed=0

# timed_run NAME [VAR=value...]: make run in a new clone under $work/NAME with the
# environment changed as given; prints its figures.
timed_run() {
  local name=$1 dir="$work/$1" status=0 start end shot window built
  shift
  git clone -q --no-hardlinks "$top" "$dir/clone"
  mkdir -p "$dir/home"
  start=$(date +%s.%N)
  # Bounded: a run that hangs is stopped after 15 minutes.
  (cd "$dir/clone" && env -u DISPLAY "$@" timeout 900 make run) >"$dir/make-run.log" 2>&1 || status=$?
  end=$(date +%s.%N)
  # make keeps no time for each line, so the moments come from the files the run
  # leaves: the first screenshot marks the window.
  shot="$dir/clone/build/screenshots/make-run-first-window.png"
  if [ ! -f "$shot" ]; then
    tail -n 30 "$dir/make-run.log" >&2
    echo "first-run: $name: make run showed no window (status $status); log in $dir/make-run.log" >&2
    trap - EXIT
    failed=1
    return
  fi
  window=$(stat -c %.9Y "$shot")
  built=$(stat -c %.9Y "$dir/clone/build/dist/installer.jar")
  awk -v n="$name" -v s="$start" -v b="$built" -v w="$window" -v e="$end" 'BEGIN {
    printf "first-run: %-5s set-up and build of what the run needs  %6.1f s\n", n, b - s
    printf "first-run: %-5s first window on screen                  %6.1f s  (goal: under 240 s)\n", n, w - s
    printf "first-run: %-5s whole make run, window closed           %6.1f s\n", n, e - s
  }'
  if [ "$status" -ne 0 ]; then
    echo "first-run: $name: note: make run failed after the first window (status $status):" \
      "$(grep '^run: ' "$dir/make-run.log" | tail -n 1)"
  fi
  grep -E 'warning|WARNING' "$dir/make-run.log" | sed "s/^/first-run: $name: build output: /" ||
    echo "first-run: $name: no warning in the build output"
}

timed_run warm
mapfile -t fresh_env < <("$top/scripts/fresh-env.sh" "$work/empty")
timed_run empty "${fresh_env[@]}"
echo "first-run: machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
exit "$failed"
