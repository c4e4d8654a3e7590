#!/usr/bin/env bash
# Reading and writing back a launcher profiles document with the lossless reader
# (strict check of our own, numbers keeping their text) next to mjson alone, at
# 1, 16 and 60 MiB (the size limit is 64 MiB): median of RUNS runs (default 5)
# in milliseconds, their ratio, and the heap the lossless tree holds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
runs=${RUNS:-5}
work="$top/build/bench-profiles-json"
rm -rf "$work"
mkdir -p "$work"
cd "$top"
quiet() { "$@" > "$work/mvn.log" 2>&1 || { cat "$work/mvn.log" >&2; return 1; }; }
quiet mvn -q -B -o -pl installer -am test-compile -DskipTests
(cd installer && quiet mvn -q -B dependency:build-classpath -Dmdep.includeScope=test -Dmdep.outputFile="$work/cp.txt")
cp="$top/installer/target/test-classes:$top/installer/target/classes:$(cat "$work/cp.txt")"
java -Xmx2g -cp "$cp" brenvo.util.ProfilesJsonBenchmark "$runs"
