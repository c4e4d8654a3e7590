#!/usr/bin/env bash
# Reading and writing back a launcher profiles document with the lossless reader
# (the shared strict reader building mjson's tree, numbers keeping their text)
# next to mjson alone, at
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
source "$top/bench/lib/installer-test-classpath.sh"
cp=$(installer_test_classpath "$work")
java -Xmx2g -cp "$cp" brenvo.util.ProfilesJsonBenchmark "$runs"
