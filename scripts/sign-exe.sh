#!/usr/bin/env bash
# Puts the Windows executable into build/dist/: signed with the maintainer's
# code-signing certificate when SIGN_CERT and SIGN_KEY name one, else as built.
#
# Usage: scripts/sign-exe.sh <unsigned.exe> <out.exe>
# Settings (environment):
#   SIGN_CERT           the certificate, with its chain, PEM or DER (osslsigncode -certs)
#   SIGN_KEY            its private key, PEM or DER (osslsigncode -key)
#   SIGN_PASS_FILE      a file holding the key's password, when it has one
#   SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server; without one the signature
#                       is valid only while the certificate is
#   SIGN_CA_FILE        the trusted roots the signature is verified against
#                       (default: the system's); a test's throwaway certificate
#                       is its own root
#
# After signing, the signature is verified with `osslsigncode verify`, and the
# signature is stripped again and the rest compared with the unsigned input, so
# what is published can always be compared with anyone's own build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
in=${1:?usage: sign-exe.sh <unsigned.exe> <out.exe>}
out=${2:?usage: sign-exe.sh <unsigned.exe> <out.exe>}

if [ -z "${SIGN_CERT:-}" ] && [ -z "${SIGN_KEY:-}" ]; then
  exec "$top/scripts/copy-if-changed.sh" "$in" "$out"
fi
[ -n "${SIGN_CERT:-}" ] && [ -n "${SIGN_KEY:-}" ] ||
  { echo "sign-exe: SIGN_CERT and SIGN_KEY go together" >&2; exit 1; }
for f in "$SIGN_CERT" "$SIGN_KEY" ${SIGN_PASS_FILE:+"$SIGN_PASS_FILE"} ${SIGN_CA_FILE:+"$SIGN_CA_FILE"}; do
  [ -r "$f" ] || { echo "sign-exe: cannot read $f" >&2; exit 1; }
done
command -v osslsigncode >/dev/null || { echo "sign-exe: osslsigncode is not installed (scripts/setup.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-sign.XXXXXX")
trap 'rm -rf "$work"' EXIT
sign=(osslsigncode sign -certs "$SIGN_CERT" -key "$SIGN_KEY" -h sha256
  -n velmora-native-bootstrap)
[ -n "${SIGN_PASS_FILE:-}" ] && sign+=(-readpass "$SIGN_PASS_FILE")
[ -n "${VELMORA_HOMEPAGE:-}" ] && sign+=(-i "$VELMORA_HOMEPAGE")
[ -n "${SIGN_TIMESTAMP_URL:-}" ] && sign+=(-ts "$SIGN_TIMESTAMP_URL")
"${sign[@]}" -in "$in" -out "$work/signed.exe" >"$work/sign.log" 2>&1 ||
  { cat "$work/sign.log" >&2; echo "sign-exe: signing failed" >&2; exit 1; }

verify=(osslsigncode verify -in "$work/signed.exe")
[ -n "${SIGN_CA_FILE:-}" ] && verify+=(-CAfile "$SIGN_CA_FILE")
[ -n "${SIGN_CA_FILE:-}" ] && [ -n "${SIGN_TIMESTAMP_URL:-}" ] && verify+=(-TSA-CAfile "$SIGN_CA_FILE")
"${verify[@]}" >"$work/verify.log" 2>&1 ||
  { cat "$work/verify.log" >&2; echo "sign-exe: the signed executable does not verify" >&2; exit 1; }

"$top/scripts/unsigned-exe.sh" "$work/signed.exe" "$work/stripped.exe"
cmp -s "$work/stripped.exe" "$in" ||
  { echo "sign-exe: without its signature the signed executable is not the unsigned build" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
mv "$work/signed.exe" "$out"
echo "sign-exe: signed $out ($(grep -m1 -i 'subject' "$work/verify.log" | sed 's/^[[:space:]]*//'))"
