#!/usr/bin/env bash
# Prepares what the installer archive carries besides its classes, in
# build/installer-parts/ or VELMORA_PARTS_DIR (Maven picks natives/ and unsup/
# up from there; a build of its own passes the same folder as -Dvelmora.partsDir):
#   natives/  the launcher-open libraries (natives/build.sh)
#   unsup/    the pack updater archive and its licence text
# The pack updater is the real release when UNSUP_JAR names it (its manifest is
# checked), else our plainly named test double from testkit/pack-updater-double.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="${VELMORA_PARTS_DIR:-$top/build/installer-parts}"
mkdir -p "$out/unsup"

# Deployment settings that Maven writes into default_agent_config.json: checked
# here so a bad value stops the build instead of shipping a broken preset.
if [ -n "${UPDATE_URI_PREFIX:-}" ] &&
   ! [[ "$UPDATE_URI_PREFIX" =~ ^https://[A-Za-z0-9.-]+(:[0-9]+)?/brenvo/$ ||
        "$UPDATE_URI_PREFIX" =~ ^http://127\.0\.0\.1:[0-9]+/brenvo/$ ]]; then
  echo "UPDATE_URI_PREFIX must be https://<host>/brenvo/ (or http://127.0.0.1:<port>/brenvo/ for tests): $UPDATE_URI_PREFIX" >&2
  exit 1
fi
if [ -n "${UPDATE_PUBLIC_KEY:-}" ]; then
  # Base64 of an X.509 SubjectPublicKeyInfo holding a raw 32-byte Ed25519 key.
  spki=$(printf '%s' "$UPDATE_PUBLIC_KEY" | base64 -d 2>/dev/null | od -An -tx1 | tr -d ' \n' || true)
  if ! [[ "$UPDATE_PUBLIC_KEY" =~ ^[A-Za-z0-9+/]+=*$ && ${#spki} -eq 88 && $spki == 302a300506032b6570032100* ]]; then
    echo "UPDATE_PUBLIC_KEY is not the Base64 of an Ed25519 SubjectPublicKeyInfo" >&2
    exit 1
  fi
fi

manifest_value() { # <manifest text> <attribute>
  printf '%s\n' "$1" | tr -d '\r' | sed -n "s/^$2: //p" | head -n1
}

if [ -n "${UNSUP_JAR:-}" ]; then
  [ -f "$UNSUP_JAR" ] || { echo "UNSUP_JAR=$UNSUP_JAR is not a file" >&2; exit 1; }
  # One line for each mistake, never unzip's own output.
  unzip -tqq "$UNSUP_JAR" >/dev/null 2>&1 ||
    { echo "UNSUP_JAR=$UNSUP_JAR is not a zip archive, so not the unsup 1.1.6 release archive" >&2; exit 1; }
  manifest=$(unzip -p "$UNSUP_JAR" META-INF/MANIFEST.MF 2>/dev/null) && [ -n "$manifest" ] ||
    { echo "UNSUP_JAR=$UNSUP_JAR has no manifest, so it is not the unsup 1.1.6 release archive" >&2; exit 1; }
  title=$(manifest_value "$manifest" Implementation-Title)
  version=$(manifest_value "$manifest" Implementation-Version)
  main=$(manifest_value "$manifest" Main-Class)
  premain=$(manifest_value "$manifest" Premain-Class)
  if [ "$title" != unsup ] || [ "$version" != 1.1.6 ] || [ -z "$main" ] || [ "$main" != "$premain" ]; then
    echo "UNSUP_JAR is not the unsup 1.1.6 release (title '$title', version '$version', Main-Class '$main', Premain-Class '$premain')" >&2
    exit 1
  fi
fi

# Checked above before anything is built, so a mistake in a setting costs no time.
"$top/natives/build.sh" "$out"

if [ -n "${UNSUP_JAR:-}" ]; then
  cp "$UNSUP_JAR" "$out/unsup/jar"
  carried="real unsup 1.1.6 release from $UNSUP_JAR"
else
  "$top/testkit/pack-updater-double/build.sh" "$out/unsup/jar"
  carried="TEST DOUBLE of the pack updater (testkit/pack-updater-double); set UNSUP_JAR=<unsup-1.1.6.jar> for a release"
fi
cp /usr/share/common-licenses/LGPL-3 "$out/unsup/license"
natives=$(ls "$out/natives" | paste -sd ' ')
left_out=$("$top/natives/build.sh" --all | while read -r library; do
  [ -e "$out/natives/$library" ] || printf ' %s' "$library"
done)
{
  echo "installer.jar carries: $carried"
  echo "installer.jar carries launcher-open libraries: $natives${left_out:+; LEFT OUT:$left_out}"
} >"$out/carried.txt"
echo "************************************************************" >&2
sed 's/^/** /' "$out/carried.txt" >&2
echo "************************************************************" >&2
