#!/usr/bin/env bash
# The native stand-in end to end with real Java runtimes, in a sandboxed
# temporary directory and home (both with spaces in their paths):
#   1. Java 17 as JAVA_HOME fails the checker with its real exit code; nothing
#      else works, so the run falls back to the download, which fails here
#      (all traffic goes to a closed loopback proxy), and reports the failure.
#   2. A launcher runtime under ~/.minecraft (the JDK 21+) passes and starts
#      the installer archive; Java 17 as JAVA_HOME is checked as well.
#   3. A temporary directory that does not exist ends in the report.
#   4. With standard output and error closed, the log file still holds only
#      its own lines.
#   5. Standard output to a pipe nobody reads: the run goes on to its end.
# After every run the work directory is gone and the log directory remains.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
exe="${VELMORA_BOOTSTRAP:-$top/build/dist/velmora-native-bootstrap}"
old_java_home=$(dirname "$(dirname "$(readlink -f "$VELMORA_OLD_JAVA")")")
new_java_home=$(dirname "$(dirname "$(readlink -f "$JAVA_HOME/bin/java")")")
[ -x "$exe" ] || { echo "bootstrap-native: $exe is not built" >&2; exit 1; }

make_sandbox native

# Runs the bootstrap in a fresh sandbox; the installer process, when it stays
# up (a real window), is checked against the archive in dist and then ended.
run_case() {
  local name=$1; shift
  local dir="$sandbox/$name"
  mkdir -p "$dir/t mp" "$dir/ho me" "$dir/empty path" "$dir/cwd"
  (
    cd "$dir/cwd"
    env -i PATH="$dir/empty path" HOME="$dir/ho me" TMPDIR="$dir/t mp" \
      https_proxy=http://127.0.0.1:9 http_proxy=http://127.0.0.1:9 ALL_PROXY=http://127.0.0.1:9 \
      ${DISPLAY:+DISPLAY=$DISPLAY} "$@" "$exe" >"$dir/stdout" 2>"$dir/stderr" &
    boot=$!
    for _ in $(seq 1 600); do
      kill -0 "$boot" 2>/dev/null || break
      for child in $(pgrep -P "$boot" || true); do
        cmdline=$(tr '\0' ' ' <"/proc/$child/cmdline" 2>/dev/null || true)
        case "$cmdline" in
          *installer.jar*)
            jar=$(tr '\0' '\n' <"/proc/$child/cmdline" | tail -n 1)
            cmp -s "$jar" "$top/build/dist/installer.jar" && echo same >"$dir/installer-bytes" \
              || echo different >"$dir/installer-bytes"
            readlink "/proc/$child/cwd" >"$dir/installer-cwd" || true
            kill "$child" 2>/dev/null || true ;;
        esac
      done
      sleep 0.1
    done
    if kill -0 "$boot" 2>/dev/null; then  # still waiting after a minute: end its children
      for child in $(pgrep -P "$boot" || true); do kill "$child" 2>/dev/null || true; done
      echo "timed out" >"$dir/timeout"
    fi
    wait "$boot"
    echo $? >"$dir/status"
  )
  [ "$(cat "$dir/status")" = 0 ] || fail "$name: exit status $(cat "$dir/status")"
  [ ! -e "$dir/timeout" ] || fail "$name: the run did not end within a minute"
  local dirs
  dirs=$(find "$dir/t mp" -mindepth 1 -maxdepth 1 -name '.tmp*' | wc -l)
  [ "$dirs" = 1 ] || fail "$name: expected only the log directory, found $dirs directories"
  log=$(find "$dir/t mp" -name velmora.log | head -n 1)
  [ -n "$log" ] || { fail "$name: no velmora.log"; return; }
  [ -z "$(find "$dir/t mp" -name '*.jar')" ] || fail "$name: extracted archives left behind"
  grep -Eq '^\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} INFO bootstrap/src/core/[a-z_]+\.cc:[0-9]+\] ' "$log" \
    || fail "$name: file lines do not have the log format"
  sed 's/\x1b\[[0-9;]*m//g' "$dir/stdout" \
    | grep -Eq '^\[[0-9]{2}:[0-9]{2}:[0-9]{2} INFO bootstrap/src/core/[a-z_]+\.cc:[0-9]+\] ' \
    || fail "$name: console lines do not have the log format"
}

# 1: Java 17 only.
"$old_java_home/bin/java" -jar "$top/build/dist/checker.jar" 2>/dev/null && old_status=0 || old_status=$?
[ "$old_status" != 0 ] || fail "Java 17 passes the checker by itself"
run_case old-java JAVA_HOME="$old_java_home"
out="$sandbox/old-java/stdout"
expect_line "$out" "Found Minecraft launcher at $sandbox/old-java/ho me/.minecraft"
expect_line "$out" "does not exist, skipping it"
expect_line "$out" "Found installed Java at $old_java_home/bin/java"
expect_line "$out" "Java at $old_java_home/bin/java had status code exit code: $old_status when checking"
expect_line "$out" "Java at java had error No such file or directory (os error 2) when checking, skipping it"
expect_line "$out" "None of the Javas worked, going to try downloading it"
expect_line "$out" "INFO bootstrap/src/core/run_bootstrap.cc"
grep -q "An error occured: " "$out" || fail "old-java: no error report"
grep -qx "The Velmora Installer was not able to run." "$sandbox/old-java/stderr" \
  || fail "old-java: the failure text is not on standard error"
log=$(find "$sandbox/old-java/t mp" -name velmora.log)
grep -qF "had status code exit code: $old_status when checking" "$log" || fail "old-java: log file lacks the check"
grep -q "An error occured: " "$log" || fail "old-java: log file lacks the report"

# 2: a launcher runtime that works, with colours forced onto a redirected stdout.
home2="$sandbox/launcher/ho me"
runtime="$home2/.minecraft/runtime/java-runtime-delta/linux/java-runtime-delta/bin"
mkdir -p "$runtime" "$sandbox/launcher"
ln -s "$new_java_home/bin/java" "$runtime/java"
ln -s "$old_java_home" "$sandbox/launcher/old jdk"
run_case launcher JAVA_HOME="$sandbox/launcher/old jdk" CLICOLOR_FORCE=1
out="$sandbox/launcher/stdout"
plain=$(sed 's/\x1b\[[0-9;]*m//g' "$out")
grep -q $'\x1b\\[1;34mINFO\x1b\\[0m' "$out" || fail "launcher: CLICOLOR_FORCE=1 gave no colours"
for line in \
  "Arch is x86_64, going to look for these arches of java: linux" \
  "Found a Minecraft Launcher java at $runtime/java" \
  "Java at $runtime/java had status code exit code: 0 when checking" \
  "Java at $sandbox/launcher/old jdk/bin/java had status code exit code: $old_status when checking" \
  "Going to try run with java at $runtime/java" \
  "] All done"; do
  grep -qF -- "$line" <<<"$plain" || fail "launcher: stdout lacks: $line"
done
! grep -q "Going to try run with java at $sandbox/launcher/old jdk" <<<"$plain" || fail "launcher: Java 17 was launched"
if [ -f "$sandbox/launcher/installer-bytes" ]; then
  [ "$(cat "$sandbox/launcher/installer-bytes")" = same ] || fail "launcher: extracted installer archive differs"
  [ "$(cat "$sandbox/launcher/installer-cwd")" = "$sandbox/launcher/cwd" ] || fail "launcher: installer not in the bootstrap's directory"
fi
! grep -q $'\x1b' "$(find "$sandbox/launcher/t mp" -name velmora.log)" || fail "launcher: colours in the log file"

# 3: a temporary directory that does not exist: console only, then the report.
mkdir -p "$sandbox/notemp"
status=0
env -i PATH="$sandbox/notemp" HOME="$sandbox/notemp" TMPDIR="$sandbox/notemp/missing" "$exe" \
  >"$sandbox/notemp/stdout" 2>"$sandbox/notemp/stderr" || status=$?
[ "$status" = 0 ] || fail "notemp: exit status $status"
grep -qE "INFO bootstrap/src/core/run_bootstrap\.cc:[0-9]+\] An error occured: No such file or directory \(os error 2\) at path $sandbox/notemp/missing/\.tmp[A-Za-z0-9]{6}$" \
  "$sandbox/notemp/stdout" || fail "notemp: the work directory failure is not reported with its path"
[ "$(cat "$sandbox/notemp/stderr")" = "The Velmora Installer was not able to run." ] \
  || fail "notemp: standard error is not just the failure text"

# 4: started with standard output and error closed: the log file holds file lines
# only (no console line, no child's output, no failure text).
mkdir -p "$sandbox/closed/t mp"
status=0
env -i PATH="$sandbox/closed" HOME="$sandbox/closed" TMPDIR="$sandbox/closed/t mp" JAVA_HOME="$old_java_home" \
  https_proxy=http://127.0.0.1:9 http_proxy=http://127.0.0.1:9 ALL_PROXY=http://127.0.0.1:9 \
  "$exe" </dev/null >&- 2>&- || status=$?
[ "$status" = 0 ] || fail "closed: exit status $status"
log=$(find "$sandbox/closed/t mp" -name velmora.log)
grep -q "An error occured: " "$log" || fail "closed: the log file lacks the report"
! grep -vE '^\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} (INFO|WARN|ERROR) bootstrap/src/[a-z/_]+\.cc:[0-9]+\] ' "$log" \
  || fail "closed: the log file holds lines of other kinds"

# 5: standard output is a pipe whose reader is gone before the first line:
# the lines are lost, the run is not (status 0, work directory removed, the
# log file complete).
mkdir -p "$sandbox/nopipe/t mp"
status=$(python3 - "$exe" "$sandbox/nopipe" "$old_java_home" <<'PY'
import os, subprocess, sys
exe, dir, java_home = sys.argv[1:]
read_end, write_end = os.pipe()
os.close(read_end)  # nobody will ever read
env = {"PATH": dir, "HOME": dir, "TMPDIR": dir + "/t mp", "JAVA_HOME": java_home,
       "https_proxy": "http://127.0.0.1:9", "http_proxy": "http://127.0.0.1:9", "ALL_PROXY": "http://127.0.0.1:9"}
print(subprocess.run([exe], stdin=subprocess.DEVNULL, stdout=write_end, stderr=subprocess.DEVNULL, env=env).returncode)
PY
)
[ "$status" = 0 ] || fail "nopipe: exit status $status"
[ "$(find "$sandbox/nopipe/t mp" -mindepth 1 -maxdepth 1 -name '.tmp*' | wc -l)" = 1 ] \
  || fail "nopipe: expected only the log directory"
grep -q "An error occured: " "$(find "$sandbox/nopipe/t mp" -name velmora.log)" || fail "nopipe: the log file lacks the report"

if ((failures)); then
  echo "bootstrap-native: $failures failure(s); sandbox outputs:" >&2
  for f in "$sandbox"/*/stdout "$sandbox"/*/stderr; do echo "--- $f" >&2; cat "$f" >&2; done
  exit 1
fi
echo "bootstrap-native: ok"
