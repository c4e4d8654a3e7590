#!/usr/bin/env bash
# Builds the pack-updater TEST DOUBLE archive to <out jar>.
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: build.sh <out jar>}
classes=$(mktemp -d)
trap 'rm -rf "$classes"' EXIT
javac --release 21 -d "$classes" "$src/src/velmora/testdouble/PackUpdaterTestDouble.java"
mkdir -p "$(dirname "$out")"
rm -f "$out"
jar --create --file "$out" --manifest "$src/MANIFEST.MF" --date 2026-01-01T00:00:00Z -C "$classes" .
