#!/usr/bin/env bash
# Prints the home of a JDK with feature version 21 or later under /usr/lib/jvm
# (newest first), or fails naming what is missing.
set -euo pipefail
best="" best_ver=0
for home in /usr/lib/jvm/*/; do
  home=${home%/}
  [ -x "$home/bin/javac" ] && [ -f "$home/release" ] || continue
  ver=$(sed -n 's/^JAVA_VERSION="\([0-9]*\).*/\1/p' "$home/release")
  [ -n "$ver" ] || continue
  if [ "$ver" -ge 21 ] && [ "$ver" -gt "$best_ver" ]; then best=$home best_ver=$ver; fi
done
if [ -z "$best" ]; then
  echo "error: no JDK of feature version 21 or later found under /usr/lib/jvm (need javac and a release file); install one, e.g. openjdk-21-jdk or a Temurin 21+ JDK" >&2
  exit 1
fi
echo "$best"
