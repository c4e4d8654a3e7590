#!/usr/bin/env bash
# Builds the window driver's agent archive (testkit/.../windows: the driver and its
# script front, WindowScript) into DIR/window-driver.jar and prints its path. It is
# built again only when a source file is new, gone or changed.
#
#   scripts/window-driver.sh DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?folder for the archive}
java_home=${JAVA_HOME:-$("$top/scripts/find-jdk.sh")}
sources="$top/testkit/src/main/java/velmora/testkit/windows"
mkdir -p "$dir"
find "$sources" -type f -printf '%p %T@ %s\n' | sort > "$dir/sources.new"
if ! cmp -s "$dir/sources.new" "$dir/sources" || [ ! -s "$dir/window-driver.jar" ]; then
  rm -rf "$dir/classes" "$dir/sources"
  # The agent's entry is loaded by every JVM the driven program starts, old ones too.
  "$java_home/bin/javac" --release 8 -nowarn -Xlint:-options -d "$dir/classes" "$sources/WindowAgent.java"
  mapfile -t rest < <(find "$sources" -name '*.java' ! -name WindowAgent.java | sort)
  "$java_home/bin/javac" --release 21 -nowarn -d "$dir/classes" -cp "$dir/classes" "${rest[@]}"
  "$java_home/bin/java" -cp "$dir/classes" velmora.testkit.windows.AgentJar "$dir/window-driver.jar"
  mv "$dir/sources.new" "$dir/sources"
fi
rm -f "$dir/sources.new"
echo "$dir/window-driver.jar"
