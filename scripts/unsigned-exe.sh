#!/usr/bin/env bash
# Writes a signed Windows executable without its signature: the bytes the build
# made before signing. With a third argument, compares the result with that file
# (one's own build) and says whether they are the same.
#
# Usage: scripts/unsigned-exe.sh <signed.exe> <out.exe> [own build .exe]
set -euo pipefail
in=${1:?usage: unsigned-exe.sh <signed.exe> <out.exe> [own build .exe]}
out=${2:?usage: unsigned-exe.sh <signed.exe> <out.exe> [own build .exe]}
own=${3:-}
log=$(osslsigncode remove-signature -in "$in" -out "$out" 2>&1) ||
  { printf '%s\n' "$log" >&2; echo "unsigned-exe: could not remove the signature of $in" >&2; exit 1; }
[ -z "$own" ] && exit 0
sha256sum "$out" "$own"
if cmp -s "$out" "$own"; then
  echo "unsigned-exe: same bytes: $in is $own plus a signature"
else
  echo "unsigned-exe: DIFFERENT: $in without its signature is not $own" >&2
  exit 1
fi
