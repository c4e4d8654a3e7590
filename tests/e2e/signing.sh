#!/usr/bin/env bash
# Code signing of the Windows executable (scripts/sign-exe.sh) with a throwaway
# certificate made here: the signature verifies with osslsigncode, and without
# it the file is the unsigned build again, byte for byte (scripts/unsigned-exe.sh),
# which is how anyone compares a downloaded .exe with their own build. Settings
# that cannot work stop with a message and write nothing.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$top"
exe=${SIGN_TEST_EXE:-build/bootstrap-mingw/velmora-native-bootstrap.exe}
[ -f "$exe" ] || { echo "signing: $exe is not built (make dist)" >&2; exit 1; }
make_sandbox signing

# A self-signed code-signing certificate, and a second key that does not belong to it.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Velmora Throwaway Signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$sandbox/key.pem" -out "$sandbox/cert.pem" 2>/dev/null
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$sandbox/other-key.pem" 2>/dev/null

echo "--- signing with the throwaway certificate"
if SIGN_CERT="$sandbox/cert.pem" SIGN_KEY="$sandbox/key.pem" SIGN_CA_FILE="$sandbox/cert.pem" \
    VELMORA_HOMEPAGE=https://velmora.example scripts/sign-exe.sh "$exe" "$sandbox/signed.exe" >"$sandbox/sign.log" 2>&1; then
  cat "$sandbox/sign.log"
  osslsigncode verify -in "$sandbox/signed.exe" -CAfile "$sandbox/cert.pem" >"$sandbox/verify.log" 2>&1 ||
    { cat "$sandbox/verify.log"; fail "osslsigncode verify rejects the signed executable"; }
  expect_line "$sandbox/verify.log" "Signature verification: ok"
  expect_line "$sandbox/verify.log" "CN=Velmora Throwaway Signer"
  cmp -s "$exe" "$sandbox/signed.exe" && fail "the signed executable is the unsigned one"
  # The reader's way: strip the signature of the download and compare with one's own build.
  if scripts/unsigned-exe.sh "$sandbox/signed.exe" "$sandbox/stripped.exe" "$exe" >"$sandbox/compare.log" 2>&1; then
    expect_line "$sandbox/compare.log" "same bytes"
  else
    cat "$sandbox/compare.log"; fail "without its signature the executable is not the unsigned build"
  fi
else
  cat "$sandbox/sign.log"; fail "signing with a valid certificate and key failed"
fi

echo "--- a signed file compared with another build is reported as different"
head -c 4096 "$exe" >"$sandbox/other.exe"
if [ -f "$sandbox/signed.exe" ] &&
   scripts/unsigned-exe.sh "$sandbox/signed.exe" "$sandbox/stripped2.exe" "$sandbox/other.exe" >/dev/null 2>&1; then
  fail "a different build compared as the same"
fi

echo "--- settings that cannot work: a message, nothing written"
refused() { # <what> <env assignments...>
  local what=$1; shift
  rm -f "$sandbox/refused.exe"
  if env "$@" scripts/sign-exe.sh "$exe" "$sandbox/refused.exe" >"$sandbox/refused.log" 2>&1; then
    fail "$what: signing succeeded"
  elif [ -e "$sandbox/refused.exe" ]; then
    fail "$what: an executable was written"
  elif ! [ -s "$sandbox/refused.log" ]; then
    fail "$what: no message"
  else
    echo "ok: $what: $(tail -n1 "$sandbox/refused.log")"
  fi
}
refused "certificate without key" SIGN_CERT="$sandbox/cert.pem"
refused "key without certificate" SIGN_KEY="$sandbox/key.pem"
refused "missing key file" SIGN_CERT="$sandbox/cert.pem" SIGN_KEY="$sandbox/no-such-key.pem"
refused "key of another certificate" SIGN_CERT="$sandbox/cert.pem" SIGN_KEY="$sandbox/other-key.pem" \
  SIGN_CA_FILE="$sandbox/cert.pem"
refused "certificate that the trusted roots do not vouch for" SIGN_CERT="$sandbox/cert.pem" \
  SIGN_KEY="$sandbox/key.pem" SIGN_CA_FILE=/etc/ssl/certs/ca-certificates.crt
exit $((failures > 0))
