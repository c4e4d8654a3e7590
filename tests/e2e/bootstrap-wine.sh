#!/usr/bin/env bash
# The real velmora-native-bootstrap.exe under Wine, in a sandboxed temporary
# directory. Java runtimes are played by a small PE helper of the tests
# (Wine cannot wait for Linux programs): copies named javaw.exe whose exit
# statuses come from a fake-java.cfg beside them. Registry values are set with
# `wine reg add` and removed afterwards. Also reads the executable's resources
# back: version strings, the sixteen icon images, the manifest, both archives
# byte for byte, and its imports and loader settings.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
unset DISPLAY  # the failure box must not wait for a click
exe="${VELMORA_BOOTSTRAP_EXE:-$top/build/dist/velmora-native-bootstrap.exe}"
child="${VELMORA_TEST_CHILD_EXE:-$top/build/bootstrap-mingw/velmora_test_child.exe}"
dist="$top/build/dist"
for f in "$exe" "$child"; do [ -f "$f" ] || { echo "bootstrap-wine: $f is not built" >&2; exit 1; }; done

make_sandbox bootstrap-wine "$top/build"
launcher_key='HKCU\Software\Mojang\InstalledProducts\Minecraft Launcher'
at_exit 'wine reg delete "$launcher_key" /f >/dev/null 2>&1'
win() { echo "Z:${1//\//\\}"; }  # a Unix path as Wine sees it

# fake_java DIR "check=N run=M": a javaw.exe stand-in in DIR.
fake_java() {
  mkdir -p "$1"
  cp "$child" "$1/javaw.exe"
  echo "$2" >"$1/fake-java.cfg"
}

# run_case NAME [VAR=VALUE...]: runs the executable through a batch file that
# sets the variables Wine would otherwise take from its registry. With
# case_temp set, that directory is the temporary directory; cmd reads batch
# files in a code page of its own, so a name outside ASCII is picked up from
# the disk as the only directory of its parent, which must hold no blank.
run_case() {
  local name=$1; shift
  local dir="$sandbox/$name"
  local temp=${case_temp:-$dir/t mp}
  mkdir -p "$temp" "$dir/copies" "$dir/bin"
  cp "$exe" "$dir/bin/velmora-native-bootstrap.exe"
  {
    echo "@echo off"
    if LC_ALL=C grep -q '[^ -~]' <<<"$temp"; then
      echo "for /d %%d in ($(win "$(dirname "$temp")")\\*) do set TEMP=%%d"
      echo "set TMP=%TEMP%"
    else
      echo "set TEMP=$(win "$temp")"
      echo "set TMP=$(win "$temp")"
    fi
    echo "set VELMORA_FAKE_JAVA_LOG=$(win "$dir/java.log")"
    echo "set VELMORA_FAKE_JAVA_COPY_DIR=$(win "$dir/copies")"
    for assignment in "$@"; do echo "set $assignment"; done
    echo "$(win "$dir/bin/velmora-native-bootstrap.exe")"
    echo "exit /b %ERRORLEVEL%"
  } | sed 's/$/\r/' >"$dir/run.bat"
  local status=0
  wine cmd /c "$(win "$dir/run.bat")" >"$dir/stdout" 2>"$dir/stderr" || status=$?
  [ "$status" = 0 ] || fail "$name: exit status $status"
  [ "$(find "$temp" -mindepth 1 -maxdepth 1 -name '.tmp*' | wc -l)" = 1 ] \
    || fail "$name: expected only the log directory in the temporary directory"
  [ -n "$(find "$temp" -name velmora.log)" ] || fail "$name: no velmora.log"
  [ -z "$(find "$temp" -iname '*.jar')" ] || fail "$name: extracted archives left behind"
  tr -d '\r' <"$dir/stdout" >"$dir/out"
}

# 1: every source. Registry launcher: x64 crashes (0xC0000005), x86 passes and
# its installer ends with 1; the Store launcher is not installed; JAVA_HOME
# (with spaces) is too old; no javaw.exe on the search path.
launcher="$sandbox/launcher/Games/Minecraft Launcher"
runtime="$launcher/runtime/java-runtime-delta"
fake_java "$runtime/windows-x64/java-runtime-delta/bin" "check=0xC0000005 run=0"
fake_java "$runtime/windows-x86/java-runtime-delta/bin" "check=0 run=1"
fake_java "$sandbox/launcher/old jdk/bin" "check=1 run=0"
wine reg add "$launcher_key" /v InstallLocation /t REG_SZ /d "$(win "$launcher")\\" /f >/dev/null 2>&1
local_app="$(win "$sandbox/launcher/Local App")"
run_case launcher "JAVA_HOME=$(win "$sandbox/launcher/old jdk")" "LOCALAPPDATA=$local_app"
out="$sandbox/launcher/out"
x64="$(win "$runtime")\\windows-x64\\java-runtime-delta\\bin\\javaw.exe"
x86="$(win "$runtime")\\windows-x86\\java-runtime-delta\\bin\\javaw.exe"
store="$local_app\\Packages\\Microsoft.4297127D64EC6_8wekyb3d8bbwe\\LocalCache\\Local\\runtime\\java-runtime-delta"
expect_line "$out" "INFO bootstrap/src/core/candidates.cc:"
expect_line "$out" "] Found Minecraft launcher at $(win "$launcher")\\"
expect_line "$out" "] Arch is x86_64, going to look for these arches of java: windows-x64, windows-x86"
expect_line "$out" "] Found a Minecraft Launcher java at $x64"
expect_line "$out" "] Found a Minecraft Launcher java at $store\\windows-x86\\java-runtime-delta\\bin\\javaw.exe"
expect_line "$out" "] Found installed Java at $(win "$sandbox/launcher/old jdk")\\bin\\javaw.exe"
expect_line "$out" "] Java at $x64 had status code exit code: 0xc0000005 when checking"
expect_line "$out" "] Java at $x86 had status code exit code: 0 when checking"
expect_line "$out" "] Java at $store\\windows-x64\\java-runtime-delta\\bin\\javaw.exe does not exist, skipping it"
expect_line "$out" "had status code exit code: 1 when checking"
grep -qE "\] Java at javaw.exe had error .+ \(os error 2\) when checking, skipping it$" "$out" \
  || fail "launcher: the missing bare javaw.exe is not reported with the system's message"
expect_line "$out" "] Going to try run with java at $x86"
expect_line "$out" "] All done"
[ "$(grep -c "Going to try run" "$out")" = 1 ] || fail "launcher: more than one launch"
[ "$(grep -c "Arch is" "$out")" = 2 ] || fail "launcher: one Arch line per launcher directory expected"
# Checks first, in candidate order, then the one launch.
expected_order=$(printf '%s\n' "$x64|checker" "$x86|checker" "old jdk|checker" "$x86|installer")
actual_order=$(tr -d '\r' <"$sandbox/launcher/java.log" | sed -E 's/^Z:.*old jdk.*\|.*checker\.jar$/old jdk|checker/; s/^([^|]*)\|.*(checker|installer)\.jar$/\1|\2/')
[ "$actual_order" = "$expected_order" ] || fail "launcher: child processes were, in order: $actual_order"
grep -qE '\|Z:.*\\t mp\\\.tmp[A-Za-z0-9]{6}\\[A-Za-z0-9]{7}installer\.jar$' "$sandbox/launcher/java.log" \
  || fail "launcher: the installer archive path is not the work directory's"
cmp -s "$sandbox/launcher/copies/"*checker.jar "$dist/checker.jar" || fail "launcher: extracted checker archive differs"
cmp -s "$sandbox/launcher/copies/"*installer.jar "$dist/installer.jar" || fail "launcher: extracted installer archive differs"
log=$(find "$sandbox/launcher/t mp" -name velmora.log)
grep -Eq '^\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} INFO bootstrap/src/core/run_bootstrap\.cc:[0-9]+\] All done$' "$log" \
  || fail "launcher: the log file lacks the final line"

# 2: InstallLocation of the wrong type, no LOCALAPPDATA; JAVA_HOME works.
wine reg add "$launcher_key" /v InstallLocation /t REG_DWORD /d 7 /f >/dev/null 2>&1
fake_java "$sandbox/types/jdk/bin" "check=0 run=0"
run_case types "JAVA_HOME=$(win "$sandbox/types/jdk")" "LOCALAPPDATA="
out="$sandbox/types/out"
grep -qE "WARN bootstrap/src/core/candidates\.cc:[0-9]+\] Couldn't get InstallLocation in registry for Minecraft launcher: .*\(0x8007000D\)$" "$out" \
  || fail "types: no warning with 0x8007000D"
grep -qE "ERROR bootstrap/src/core/candidates\.cc:[0-9]+\] Couldn't find LOCALAPPDATA: environment variable not found$" "$out" \
  || fail "types: no LOCALAPPDATA error"
! grep -q "Arch is" "$out" || fail "types: an Arch line without launcher directories"
expect_line "$out" "] Going to try run with java at $(win "$sandbox/types/jdk")\\bin\\javaw.exe"
expect_line "$out" "] All done"

# 2b: the installer leaves a process behind that holds its archive open for two
# seconds after it ended; the work directory is removed all the same, once the
# holder has let go (run_case checks that nothing is left).
fake_java "$sandbox/held/jdk/bin" "check=0 run=0 hold=2000"
run_case held "JAVA_HOME=$(win "$sandbox/held/jdk")"
expect_line "$sandbox/held/out" "] All done"

# 2c: a temporary directory whose name holds a character outside Wine's ANSI
# code page (1252 here: "ë" is in it, "Ż" is not). The stand-in reads its
# arguments from the ANSI command line as Java does, so both archives must
# reach it in their short form and open.
fake_java "$sandbox/ansi/jdk/bin" "check=0 run=0"
case_temp="$sandbox/ansi/home/Żoë" run_case ansi "JAVA_HOME=$(win "$sandbox/ansi/jdk")"
expect_line "$sandbox/ansi/out" "] All done"
! grep -q '?' "$sandbox/ansi/java.log" || fail "ansi: an archive path reached Java garbled"
[ "$(grep -c '~' "$sandbox/ansi/java.log")" = 2 ] || fail "ansi: the archives were not handed over in their short form"
cmp -s "$(ls -S "$sandbox/ansi/copies/"* | head -1)" "$dist/installer.jar" || fail "ansi: the installer archive did not open"

# 3: an expandable InstallLocation is taken literally, so its candidates do
# not exist (with colours forced into the redirected output); then no registry
# key at all: the warning with the missing key's system text and code.
wine reg delete "$launcher_key" /f >/dev/null 2>&1 || true
wine reg add "$launcher_key" /v InstallLocation /t REG_EXPAND_SZ /d '%ProgramFiles%\Minecraft Launcher' /f >/dev/null 2>&1
fake_java "$sandbox/expand/jdk/bin" "check=0 run=0"
run_case expand "JAVA_HOME=$(win "$sandbox/expand/jdk")" CLICOLOR_FORCE=1
grep -q $'\x1b\\[1;34mINFO\x1b\\[0m' "$sandbox/expand/out" || fail "expand: CLICOLOR_FORCE=1 gave no colours in a file"
expect_line "$sandbox/expand/out" "] Found Minecraft launcher at %ProgramFiles%\\Minecraft Launcher"
expect_line "$sandbox/expand/out" "] Java at %ProgramFiles%\\Minecraft Launcher\\runtime\\java-runtime-delta\\windows-x64\\java-runtime-delta\\bin\\javaw.exe does not exist, skipping it"
wine reg delete "$launcher_key" /f >/dev/null 2>&1 || true
fake_java "$sandbox/nokey/jdk/bin" "check=0 run=0"
run_case nokey "JAVA_HOME=$(win "$sandbox/nokey/jdk")"
grep -qE "WARN bootstrap/src/core/candidates\.cc:[0-9]+\] Couldn't get registry key for Minecraft launcher: .*\(0x80070002\)$" "$sandbox/nokey/out" \
  || fail "nokey: no warning with 0x80070002"

# 4: a temporary directory that does not exist: no log directory (console
# only), no work directory, so the run ends in the report; exit status 0.
mkdir -p "$sandbox/notemp/bin"
cp "$exe" "$sandbox/notemp/bin/velmora-native-bootstrap.exe"
printf '@echo off\r\nset TEMP=%s\r\nset TMP=%s\r\n%s\r\nexit /b %%ERRORLEVEL%%\r\n' \
  "$(win "$sandbox/notemp/missing")" "$(win "$sandbox/notemp/missing")" \
  "$(win "$sandbox/notemp/bin/velmora-native-bootstrap.exe")" >"$sandbox/notemp/run.bat"
status=0
wine cmd /c "$(win "$sandbox/notemp/run.bat")" 2>/dev/null | tr -d '\r' >"$sandbox/notemp/out" || status=$?
[ "$status" = 0 ] || fail "notemp: exit status $status"
grep -qE "INFO bootstrap/src/core/run_bootstrap\.cc:[0-9]+\] An error occured: .+ \(os error 3\) at path Z:.*\\missing\\\.tmp[A-Za-z0-9]{6}$" \
  "$sandbox/notemp/out" || fail "notemp: the work directory failure is not reported with its path"
[ ! -e "$sandbox/notemp/missing" ] || fail "notemp: the temporary directory appeared"

# 5: standard output on a console (a pseudo-terminal gives Wine's console
# one). Coloured lines need the console's virtual terminal processing, which
# the fake Java, sharing the console, reads back from the console mode (bit
# 0x4); with NO_COLOR the mode stays as it was.
console_case() {
  local name=$1; shift
  local dir="$sandbox/$name"
  mkdir -p "$dir/t mp" "$dir/bin"
  cp "$exe" "$dir/bin/velmora-native-bootstrap.exe"
  fake_java "$dir/jdk/bin" "check=0 run=0"
  {
    echo "@echo off"
    echo "set TEMP=$(win "$dir/t mp")"
    echo "set TMP=$(win "$dir/t mp")"
    echo "set JAVA_HOME=$(win "$dir/jdk")"
    echo "set VELMORA_FAKE_JAVA_CONSOLE_LOG=$(win "$dir/console.log")"
    for assignment in "$@"; do echo "set $assignment"; done
    echo "$(win "$dir/bin/velmora-native-bootstrap.exe")"
  } | sed 's/$/\r/' >"$dir/run.bat"
  # Wine now and then starts a program on a pseudo-terminal before its console
  # is attached; that says nothing about the bootstrap, so such a run is tried
  # once more.
  local attempt
  for attempt in 1 2; do
    rm -f "$dir/console.log"
    script -qec "wine cmd /c '$(win "$dir/run.bat")'" /dev/null </dev/null >"$dir/tty" 2>&1 \
      || fail "$name: exit status $?"
    [ "$(grep -c '^mode ' "$dir/console.log" 2>/dev/null)" = 2 ] && return 0
  done
  fail "$name: the fake Java saw no console: $(cat "$dir/console.log" 2>/dev/null)"
  return 1
}
if console_case console; then
  grep -q $'\x1b\\[1;34mINFO' "$sandbox/console/tty" || fail "console: no coloured lines"
  while read -r _ mode; do
    ((mode & 4)) || fail "console: virtual terminal processing is off (mode $mode)"
  done <"$sandbox/console/console.log"
fi
if console_case console-plain NO_COLOR=1; then
  while read -r _ mode; do
    ! ((mode & 4)) || fail "console-plain: the console mode was changed (mode $mode)"
  done <"$sandbox/console-plain/console.log"
fi

# The executable itself.
res="$sandbox/resources"
mkdir -p "$res"
wrestool -x -R -t 10 -n CHECKER.JAR "$exe" >"$res/checker.jar"
wrestool -x -R -t 10 -n INSTALLER.JAR "$exe" >"$res/installer.jar"
cmp -s "$res/checker.jar" "$dist/checker.jar" || fail "exe: embedded checker archive differs"
cmp -s "$res/installer.jar" "$dist/installer.jar" || fail "exe: embedded installer archive differs"
wrestool -x -R -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr '\0' '\n' >"$res/version.txt" || true
for text in FileDescription ProductName velmora-native-bootstrap 1.0.0; do
  grep -qF "$text" "$res/version.txt" || fail "exe: version resource lacks $text"
done
wrestool -x -t 14 "$exe" >"$res/icons.ico"
icotool -l "$res/icons.ico" | sed -E 's/--icon --index=[0-9]+ //; s/ --palette-size=[0-9]+//' >"$res/icons.txt"
expected_icons=$(for s in 16 24 32 48; do for b in 32 8 4; do echo "--width=$s --height=$s --bit-depth=$b"; done; done
  for s in 64 96; do echo "--width=$s --height=$s --bit-depth=32"; done
  for s in 128 256; do echo "--width=$s --height=$s --bit-depth=32"; done)
[ "$(sort "$res/icons.txt")" = "$(sort <<<"$expected_icons")" ] || fail "exe: icon images are: $(cat "$res/icons.txt")"
# The two largest images are stored as PNG, the rest as bitmaps.
pngs=0
for name in $(wrestool -l -t 3 "$exe" | sed -E 's/.*--name=([0-9]+).*/\1/'); do
  wrestool -x -R -t 3 -n "$name" "$exe" >"$res/image"
  [ "$(head -c 4 "$res/image" | tail -c 3 | tr -d '\0')" = PNG ] && pngs=$((pngs + 1))
done
[ "$pngs" = 2 ] || fail "exe: $pngs icon images are PNG, expected 2"
wrestool -x -R -t 24 "$exe" >"$res/manifest.xml"
for text in 'level="asInvoker"' PerMonitorV2 true/pm; do
  grep -qF "$text" "$res/manifest.xml" || fail "exe: manifest lacks $text"
done
objdump=x86_64-w64-mingw32-objdump
"$objdump" -p "$exe" >"$res/headers.txt"
grep -q "Subsystem.*(Windows GUI)" "$res/headers.txt" || fail "exe: not of the graphical subsystem"
imports=$(grep "DLL Name:" "$res/headers.txt" | awk '{print tolower($3)}' | sort | tr '\n' ' ')
for dll in $imports; do
  case "$dll" in
    kernel32.dll|user32.dll|advapi32.dll|bcrypt.dll|winhttp.dll|msvcrt.dll|ucrtbase.dll|api-ms-win-*|ntdll.dll|shell32.dll|crypt32.dll|ws2_32.dll) ;;
    *) fail "exe: imports $dll, which is no system library" ;;
  esac
done
python3 - "$exe" <<'PY' || fail "exe: DependentLoadFlags is not LOAD_LIBRARY_SEARCH_SYSTEM32"
import struct, sys
image = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", image, 0x3C)[0]
optional = pe + 24
rva, size = struct.unpack_from("<II", image, optional + 112 + 8 * 10)
sections = struct.unpack_from("<H", image, pe + 6)[0]
table = optional + struct.unpack_from("<H", image, pe + 20)[0]
for i in range(sections):
    vsize, vaddr, rsize, raw = struct.unpack_from("<IIII", image, table + 40 * i + 8)
    if vaddr <= rva < vaddr + max(vsize, rsize):
        flags = struct.unpack_from("<H", image, raw + rva - vaddr + 0x4E)[0]
        sys.exit(0 if size >= 0x50 and flags == 0x800 else 1)
sys.exit(1)
PY

if ((failures)); then
  echo "bootstrap-wine: $failures failure(s); outputs:" >&2
  for f in "$sandbox"/*/out "$sandbox"/*/stderr "$sandbox"/*/java.log; do echo "--- $f" >&2; cat "$f" >&2; done
  exit 1
fi
echo "bootstrap-wine: ok"
