#!/usr/bin/env bash
# Every test: the checker archive with real runtimes, the Java archives'
# suites, the bootstrap's suites natively and under Wine, and the end-to-end
# scripts in tests/e2e/. Names given as arguments run only those steps
# (`scripts/test.sh bootstrap-native 'e2e bootstrap-native'`).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
source scripts/env.sh
failures=()
passed=0
only=("$@")
ran=()
selected() {
  local wanted
  ((${#only[@]} == 0)) && return 0
  for wanted in "${only[@]}"; do [ "$wanted" = "$1" ] && ran+=("$1") && return 0; done
  return 1
}
step() {
  local name=$1; shift
  selected "$name" || return 0
  echo "=== $name"
  if "$@"; then echo "=== $name: ok"; passed=$((passed + 1)); else echo "=== $name: FAILED"; failures+=("$name"); fi
}

step c-format bash scripts/check-format.sh
step java-format mvn -B -ntp -q -fae spotless:check
step bootstrap-layers bash scripts/check-layers.sh
step checker java checker/test/CheckerArchiveTest.java build/dist/checker.jar "$VELMORA_OLD_JAVA" "$JAVA_HOME/bin/java"
# The window tests get a private display and must not skip for want of one.
step java-archives scripts/with-display.sh mvn -B -ntp verify -Dvelmora.requireDisplay=true
step bootstrap-native ctest --test-dir build/bootstrap-native --output-on-failure -LE real-limits
step bootstrap-wine ctest --test-dir build/bootstrap-mingw --output-on-failure -LE real-limits
# The compiled-in network limits waited out at their real length: a minute each by design, so
# they stay out of the fast loops (make check-native, make check-wine).
step bootstrap-native-real-limits ctest --test-dir build/bootstrap-native --output-on-failure -L real-limits
step bootstrap-wine-real-limits ctest --test-dir build/bootstrap-mingw --output-on-failure -L real-limits
for t in tests/e2e/*.sh; do
  [ -e "$t" ] || continue
  step "e2e $(basename "$t" .sh)" bash "$t"
done

# A Wine server outlives its last program by a few seconds and then saves the registry into
# the prefix: wait for it, so nothing writes under build/ once the tests have returned.
wineserver -w 2>/dev/null || true

for wanted in "${only[@]}"; do
  printf '%s\n' "${ran[@]}" | grep -qxF -- "$wanted" || { echo "no step named '$wanted'"; failures+=("$wanted"); }
done
echo "steps: $passed passed, ${#failures[@]} failed"
if ((${#failures[@]})); then
  echo "failed: ${failures[*]}"
  exit 1
fi
