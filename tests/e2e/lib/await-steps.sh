#!/usr/bin/env bash
# await-steps.sh REPORT SECONDS COMMAND...: runs COMMAND, then waits at most SECONDS for the
# window driver's report REPORT to end and then for the JVM it drove to end. For a program
# whose windows belong to a process it leaves behind (a game start handing over to the
# updater), run under the same display. The status is COMMAND's, or 1 when a wait ran out.
set -uo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
source "$top/tests/e2e/lib/process.sh"
source "$top/tests/e2e/lib/windows.sh"
report=$1 seconds=$2
shift 2
"$@"
status=$?
poll "$seconds" "the window steps of $report" steps_ended || exit 1
pid=$(steps_pid)
if [ -n "$pid" ]; then
  poll 60 "the driven JVM ($pid) to end" ended "$pid" || exit 1
fi
exit "$status"
