#!/usr/bin/env bash
# What `make release` checks before it builds anything: a release carries the
# update public key, the real pack updater (not the test double) and all four
# launcher-open libraries. The macOS library builds only on a macOS host, so
# elsewhere a release without it must be asked for on purpose with
# ALLOW_PARTIAL_NATIVES=1, and is then announced loudly.
#
# Reads UPDATE_PUBLIC_KEY, UNSUP_JAR and ALLOW_PARTIAL_NATIVES from the environment.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${UPDATE_PUBLIC_KEY:-}" ]; then
  echo "make release: UPDATE_PUBLIC_KEY is not set; a release must carry the update public key" \
    "(velmora-publish public-key --key FILE prints it)" >&2
  exit 1
fi
if [ -z "${UNSUP_JAR:-}" ]; then
  echo "make release: UNSUP_JAR is not set; a release must carry the real pack updater, not the test double" \
    "(UNSUP_JAR=<path of the unsup 1.1.6 release archive>)" >&2
  exit 1
fi

planned=$("$top/natives/build.sh" --plan)
missing=()
while read -r library; do
  grep -qxF "$library" <<<"$planned" || missing+=("$library")
done < <("$top/natives/build.sh" --all)
((${#missing[@]})) || exit 0
if [ "${ALLOW_PARTIAL_NATIVES:-}" != 1 ]; then
  echo "make release: this machine cannot build ${missing[*]} (natives/build.sh says why: the macOS library" \
    "builds only on macOS, the ARM64 one needs clang, lld and llvm-dlltool); a release without them is" \
    "made only on purpose: ALLOW_PARTIAL_NATIVES=1" >&2
  exit 1
fi
echo "************************************************************"
echo "** ALLOW_PARTIAL_NATIVES=1: this release LEAVES OUT ${missing[*]}"
echo "** On those platforms the installer cannot tell whether the Minecraft launcher is open."
echo "************************************************************"
