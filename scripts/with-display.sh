#!/usr/bin/env bash
# Runs a command with a display of its own: a private Xvfb on whatever display
# number the server finds free (-displayfd, so parallel runs never collide),
# stopped again when the command ends. Usage: scripts/with-display.sh CMD [ARGS...]
# With --only first (scripts/with-display.sh --only [VAR=VALUE...] CMD [ARGS...]) the
# command gets nothing of this environment but DISPLAY and the given variables.
set -uo pipefail
only=()
if [ "${1:-}" = --only ]; then
  shift
  only=(env -i)
fi
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
xvfb=$!
if ! read -r -t 30 number <"$fifo_dir/display"; then
  echo "with-display: Xvfb did not start" >&2
  cat "$fifo_dir/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
DISPLAY=":$number" "${only[@]}" ${only:+DISPLAY=":$number"} "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
