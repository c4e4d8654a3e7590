#!/usr/bin/env bash
# Builds the checker archive (build/checker/checker.jar, or the path given):
# one class, packed with our own packer so the manifest and entry order are
# exactly ours and the bytes are reproducible.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/env.sh"
out=${1:-$top/build/checker/checker.jar}
classes="$top/build/checker/classes"
rm -rf "$classes" && mkdir -p "$classes" "$(dirname "$out")"
javac --release 21 -d "$classes" "$top/checker/src/brenvo/checker/Checker.java"
java "$top/checker/tools/JarPacker.java" "$out" "$classes" \
  Manifest-Version=1.0 Implementation-Title=JavaChecker Implementation-Version=1.0.0 \
  Main-Class=brenvo.checker.Checker
