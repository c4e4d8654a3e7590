#!/usr/bin/env bash
# Installation by each launcher handler against the local world on loopback,
# next to a plain HTTP client in the same JVM fetching the same documents and
# archives one after another (goal: install / fetch <= 1.5). The median of
# RUNS runs (default 20) counts, after a warm-up. Every document and archive an
# install writes is forced to disk before it is renamed into place, which the
# plain fetch does not do; on slow disks that dominates the install time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
runs=${RUNS:-20}
work="$top/build/bench-handlers"
rm -rf "$work"
mkdir -p "$work"
cd "$top"
quiet() { "$@" > "$work/mvn.log" 2>&1 || { cat "$work/mvn.log" >&2; return 1; }; }
quiet mvn -q -B -o -pl installer -am test-compile -DskipTests
(cd installer && quiet mvn -q -B dependency:build-classpath -Dmdep.includeScope=test -Dmdep.outputFile="$work/cp.txt")
cp="$top/installer/target/test-classes:$top/installer/target/classes:$(cat "$work/cp.txt")"
java -Dorg.slf4j.simpleLogger.defaultLogLevel=warn -cp "$cp" brenvo.installer.HandlerInstallBenchmark "$work/run" "$runs" \
  2> >(grep -v ' INFO ' >&2)
