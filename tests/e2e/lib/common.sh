# Shared by the end-to-end scripts, which source it first:
#   source "$(dirname "$0")/lib/common.sh"
# It sets $top (the repository) and the build environment (scripts/env.sh),
# and gives failure counting, line expectations and the sandbox.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
source "$top/scripts/env.sh"

# fail TEXT: counts one failure and says what it was; the script goes on, and
# decides at its end from $failures.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect_line FILE TEXT: some line of FILE holds TEXT (fixed text, not a pattern).
expect_line() { grep -qF -- "$2" "$1" || fail "${1#"${sandbox:-}"/} lacks: $2"; }

# at_exit COMMAND: runs COMMAND (evaluated) when the script exits, before the
# sandbox is removed; a failing command does not stop the others.
exit_commands=()
at_exit() { exit_commands+=("$1"); }
run_exit_commands() {
  local command
  for command in "${exit_commands[@]}"; do eval "$command" || true; done
  if [ -n "${sandbox:-}" ]; then rm -rf "$sandbox"; fi
}
trap run_exit_commands EXIT

# make_sandbox NAME [PARENT]: sets $sandbox to a new empty directory under
# PARENT (default: $TMPDIR or /tmp), removed when the script exits.
make_sandbox() {
  sandbox=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/velmora-e2e-$1.XXXXXX")
}

# free_port: a TCP port on 127.0.0.1 that nothing listens on now.
free_port() { python3 "$top/tests/e2e/lib/free_port.py"; }

# profile_field PROFILES FIELD: FIELD of the first profile in an official launcher's
# launcher_profiles.json (nothing when it has none).
profile_field() { python3 "$top/tests/e2e/lib/profile_field.py" "$1" "$2"; }

source "$top/tests/e2e/lib/process.sh"
source "$top/tests/e2e/lib/world.sh"
source "$top/tests/e2e/lib/windows.sh"
source "$top/tests/e2e/lib/game.sh"
