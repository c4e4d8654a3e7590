#!/usr/bin/env bash
# Makes (once) a Java runtime image with jlink from the JDK here, shaped like
# the game vendor's runtime builds: every runtime module of the JDK, one large
# lib/modules (about 100 MB), a few hundred files. Used by the download's end
# to end test and benchmark, which serve it through the test kit.
#   scripts/jlink-runtime.sh DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?output directory}
[ -x "$out/bin/java" ] && [ -f "$out/lib/modules" ] && exit 0
java_home=${JAVA_HOME:-$("$top/scripts/find-jdk.sh")}
# Development tools and incubating modules are not part of a runtime.
modules=$("$java_home/bin/java" --list-modules | sed 's/@.*//' \
  | grep -vE '^jdk\.(compiler|javadoc|jshell|jlink|jpackage|jdeps|jartool|jstatd|jconsole|hotspot\.agent|jcmd|editpad|graal|jsobject)' \
  | grep -vE '^jdk\.internal\.(le|opt|jvmstat|ed|md)|incubator' | paste -sd, -)
rm -rf "$out.partial"
"$java_home/bin/jlink" --strip-debug --no-header-files --no-man-pages --add-modules "$modules" --output "$out.partial"
rm -rf "$out"
mv "$out.partial" "$out"
