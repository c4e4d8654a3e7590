#!/usr/bin/env bash
# Prepares what the installer archive carries besides its classes, in
# build/installer-parts/ (Maven picks natives/ and unsup/ up from there):
#   natives/  the launcher-open libraries (natives/build.sh)
#   unsup/    the pack updater archive and its licence text
# The pack updater is the real release when UNSUP_JAR names it (its manifest is
# checked), else our plainly named test double from testkit/pack-updater-double.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build/installer-parts"
mkdir -p "$out/unsup"

"$top/natives/build.sh" "$out"

manifest_value() { # <manifest text> <attribute>
  printf '%s\n' "$1" | tr -d '\r' | sed -n "s/^$2: //p" | head -n1
}

if [ -n "${UNSUP_JAR:-}" ]; then
  [ -f "$UNSUP_JAR" ] || { echo "UNSUP_JAR=$UNSUP_JAR is not a file" >&2; exit 1; }
  manifest=$(unzip -p "$UNSUP_JAR" META-INF/MANIFEST.MF) || { echo "UNSUP_JAR has no manifest" >&2; exit 1; }
  title=$(manifest_value "$manifest" Implementation-Title)
  version=$(manifest_value "$manifest" Implementation-Version)
  main=$(manifest_value "$manifest" Main-Class)
  premain=$(manifest_value "$manifest" Premain-Class)
  if [ "$title" != unsup ] || [ "$version" != 1.1.6 ] || [ -z "$main" ] || [ "$main" != "$premain" ]; then
    echo "UNSUP_JAR is not the unsup 1.1.6 release (title '$title', version '$version', Main-Class '$main', Premain-Class '$premain')" >&2
    exit 1
  fi
  cp "$UNSUP_JAR" "$out/unsup/jar"
  carried="real unsup 1.1.6 release from $UNSUP_JAR"
else
  "$top/testkit/pack-updater-double/build.sh" "$out/unsup/jar"
  carried="TEST DOUBLE of the pack updater (testkit/pack-updater-double); set UNSUP_JAR=<unsup-1.1.6.jar> for a release"
fi
cp /usr/share/common-licenses/LGPL-3 "$out/unsup/license"
echo "installer.jar carries: $carried" > "$out/carried.txt"
echo "************************************************************" >&2
echo "** installer.jar carries: $carried" >&2
echo "************************************************************" >&2
