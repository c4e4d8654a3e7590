#!/usr/bin/env bash
# UNSUP_JAR, the path of the pack updater's release archive, as a maintainer
# gets it wrong: each mistake stops the build with one line saying what is
# wrong, never make's "No rule to make target" or unzip's own output, and
# leaves nothing built. An archive whose manifest is the 1.1.6 release's is
# carried.
source "$(dirname "$0")/lib/common.sh"
make_sandbox unsup-jar
cd "$sandbox"

# The archives, made here: the release's manifest, another program's, none.
mkdir -p release/META-INF other/META-INF bare
printf 'Manifest-Version: 1.0\r\nImplementation-Title: unsup\r\nImplementation-Version: 1.1.6\r\nMain-Class: unsup.Main\r\nPremain-Class: unsup.Main\r\n' \
  > release/META-INF/MANIFEST.MF
printf 'Manifest-Version: 1.0\nImplementation-Title: another-updater\nMain-Class: other.Main\n' \
  > other/META-INF/MANIFEST.MF
echo 'not a class' > bare/readme.txt
(cd release && zip -qr ../unsup-1.1.6.jar .)
(cd other && zip -qr ../other.jar .)
(cd bare && zip -qr ../bare.jar .)
echo 'unsup 1.1.6, as a web page saved by mistake' > page.jar

# parts_with UNSUP_JAR: the installer's parts built into parts/ with that archive;
# standard error in err, the status returned.
parts_with() {
  rm -rf parts err
  VELMORA_PARTS_DIR="$sandbox/parts" UNSUP_JAR="$1" "$top/scripts/build-installer-parts.sh" >/dev/null 2>err
}

# expect_refusal UNSUP_JAR LINE: the build stops with exactly LINE on standard error and builds nothing.
expect_refusal() {
  if parts_with "$1"; then
    fail "UNSUP_JAR=$1 was accepted"
    return
  fi
  [ "$(cat err)" = "$2" ] || fail "UNSUP_JAR=$1: standard error was not the one line '$2' but: $(cat err)"
  [ ! -e parts/natives ] && [ ! -e parts/unsup/jar ] || fail "UNSUP_JAR=$1: parts were built anyway"
}

expect_refusal "$sandbox/page.jar" \
  "UNSUP_JAR=$sandbox/page.jar is not a zip archive, so not the unsup 1.1.6 release archive"
expect_refusal "$sandbox/bare.jar" \
  "UNSUP_JAR=$sandbox/bare.jar has no manifest, so it is not the unsup 1.1.6 release archive"
expect_refusal "$sandbox/other.jar" \
  "UNSUP_JAR is not the unsup 1.1.6 release (title 'another-updater', version '', Main-Class 'other.Main', Premain-Class '')"
expect_refusal "$sandbox" "UNSUP_JAR=$sandbox is not a file"

# A path that is not there: make itself says so, before any rule runs (the
# README's placeholder path is the usual case).
status=0
make --no-print-directory -n -C "$top" installer UNSUP_JAR=/path/to/unsup-1.1.6.jar >out 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "make accepted a missing UNSUP_JAR"
[ "$(wc -l <out)" -eq 1 ] || fail "make said more than one line for a missing UNSUP_JAR: $(cat out)"
expect_line out "UNSUP_JAR=/path/to/unsup-1.1.6.jar does not exist"
grep -q 'No rule to make target' out && fail "make's own message for a missing UNSUP_JAR"

# The release's archive is carried byte for byte.
if parts_with "$sandbox/unsup-1.1.6.jar"; then
  cmp -s unsup-1.1.6.jar parts/unsup/jar || fail "the carried archive differs from UNSUP_JAR"
  expect_line parts/carried.txt "installer.jar carries: real unsup 1.1.6 release from $sandbox/unsup-1.1.6.jar"
else
  fail "the release's archive was refused: $(cat err)"
fi

exit $((failures > 0))
