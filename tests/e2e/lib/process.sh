# Waiting and launching, for the end-to-end scripts and scripts/run.sh (sourced by
# common.sh). Every wait has a time limit.

# poll SECONDS WHAT COMMAND...: runs COMMAND five times a second until it succeeds, for at
# most SECONDS; then says what it was waiting for and fails.
poll() {
  local seconds=$1 what=$2 tries
  shift 2
  for ((tries = seconds * 5; tries > 0; tries--)); do
    "$@" && return 0
    sleep 0.2
  done
  echo "timed out after ${seconds}s waiting for $what" >&2
  return 1
}

# ended PID: the process is gone.
ended() { ! kill -0 "$1" 2>/dev/null; }

# run_bounded SECONDS COMMAND...: runs COMMAND in a process group of its own and waits at most
# SECONDS for it to end; a group still running then is ended and the status is 124. Otherwise
# the status is COMMAND's.
run_bounded() {
  local seconds=$1 pid status
  shift
  setsid "$@" &
  pid=$!
  if ! poll "$seconds" "$1 to end" ended "$pid"; then
    kill -TERM -- "-$pid" 2>/dev/null
    poll 10 "$1 to end after TERM" ended "$pid" || kill -KILL -- "-$pid" 2>/dev/null
    wait "$pid"
    return 124
  fi
  wait "$pid" && status=0 || status=$?
  return "$status"
}
