#!/usr/bin/env bash
# Starts and stops the test kit server (the local world on 127.0.0.1) for
# tests and benchmarks that are not Java themselves.
#
#   scripts/testkit.sh start STATE_DIR [-Dname=value ...] [--main CLASS] [Main options ...]
#       compiles the kit into STATE_DIR/classes (unless already compiled from
#       the same sources), starts it in the background
#       and waits until STATE_DIR/port holds its port (pid in STATE_DIR/pid);
#       --main starts another of the kit's programs that takes --port-file,
#       such as velmora.testkit.proxy.SquidMain (squid as a proxy)
#   scripts/testkit.sh stop STATE_DIR
#   scripts/testkit.sh run STATE_DIR [-Dname=value ...] [Main options ...]
#       compiles as start does, then runs the kit in the foreground
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
command=${1:?start, stop or run}
state=${2:?state directory}
shift 2

# A private copy of the classes in $state/classes: parallel builds never see half-written
# ones. It is compiled again only when a source file is new, gone or changed.
compile() {
  mkdir -p "$state"
  find "$top/testkit/src/main" "$top/publish/src/main" "$top/common/src/main" -type f -printf '%p %T@ %s\n' | sort > "$state/sources.new"
  if ! cmp -s "$state/sources.new" "$state/sources" || [ ! -d "$state/classes" ]; then
    rm -rf "$state/classes" "$state/sources"
    mkdir -p "$state/classes"
    find "$top/testkit/src/main/java" "$top/publish/src/main/java" "$top/common/src/main/java" -name '*.java' > "$state/java-files"
    "$java_home/bin/javac" --release 21 -nowarn -d "$state/classes" @"$state/java-files"
    cp -r "$top/testkit/src/main/resources/." "$state/classes/"
    mv "$state/sources.new" "$state/sources"
  fi
  rm -f "$state/sources.new"
}

java_home=${JAVA_HOME:-$("$top/scripts/find-jdk.sh")}
main=velmora.testkit.Main
props=() args=()
while (($#)); do
  case $1 in -D*) props+=("$1") ;; --main) main=$2 && shift ;; *) args+=("$1") ;; esac
  shift
done
case $command in
run)
  compile
  exec "$java_home/bin/java" "${props[@]}" -cp "$state/classes" "$main" "${args[@]}"
  ;;
start)
  compile
  rm -f "$state/port"
  nohup "$java_home/bin/java" "${props[@]}" -cp "$state/classes" "$main" \
    --port-file "$state/port" "${args[@]}" > "$state/log" 2>&1 &
  echo $! > "$state/pid"
  for _ in $(seq 600); do
    [ -s "$state/port" ] && exit 0
    kill -0 "$(cat "$state/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "test kit did not start:" >&2
  cat "$state/log" >&2
  exit 1
  ;;
stop)
  if [ -f "$state/pid" ]; then
    kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -f "$state/pid"
  fi
  ;;
*)
  echo "usage: $0 start|stop|run STATE_DIR ..." >&2
  exit 2
  ;;
esac
