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
source "$top/bench/lib/installer-test-classpath.sh"
cp=$(installer_test_classpath "$work")
java -Dorg.slf4j.simpleLogger.defaultLogLevel=warn -cp "$cp" brenvo.installer.HandlerInstallBenchmark "$work/run" "$runs" \
  2> >(grep -v ' INFO ' >&2)
