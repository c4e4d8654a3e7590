# Sourced by benchmarks that run a main class of the installer's tests.
# installer_test_classpath WORK: compiles the installer and its tests quietly (the
# log goes to WORK/mvn.log and is shown only on failure) and prints the class path.
installer_test_classpath() {
  local work=$1 top
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  quiet() { "$@" > "$work/mvn.log" 2>&1 || { cat "$work/mvn.log" >&2; return 1; }; }
  (cd "$top" && quiet mvn -q -B -o -pl installer -am test-compile -DskipTests)
  (cd "$top/installer" && quiet mvn -q -B dependency:build-classpath -Dmdep.includeScope=test \
    -Dmdep.outputFile="$work/cp.txt")
  echo "$top/installer/target/test-classes:$top/installer/target/classes:$(cat "$work/cp.txt")"
}
