#!/usr/bin/env bash
# `make release` refuses to start without the update public key, without the
# real pack updater (UNSUP_JAR) and without all four launcher-open libraries
# unless ALLOW_PARTIAL_NATIVES=1 says so on purpose (then loudly), each with a
# message saying so; otherwise it goes on to the ordinary build. MAKE=echo
# stands in for the nested `make dist`, so nothing is built whatever the guard
# does. This host builds no macOS library; a `uname` answering Darwin first on
# PATH plays a macOS host, on which all four are built.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$top"
make_sandbox release-guard
key_refusal="make release: UPDATE_PUBLIC_KEY is not set; a release must carry the update public key"
unsup_refusal="make release: UNSUP_JAR is not set; a release must carry the real pack updater"
natives_refusal="make release: this machine cannot build macos-x86_64_arm64.dylib"
partial_banner="ALLOW_PARTIAL_NATIVES=1: this release LEAVES OUT macos-x86_64_arm64.dylib"
mkdir -p "$sandbox/mac"
printf '#!/bin/sh\necho Darwin\n' >"$sandbox/mac/uname"
chmod +x "$sandbox/mac/uname"
unsup="$sandbox/unsup-1.1.6.jar"
touch "$unsup"
mac="PATH=$sandbox/mac:$PATH"

# name | env's arguments | make's arguments | outcome: refused by TEXT, or builds [with TEXT]
cases=(
  "key unset|-u UPDATE_PUBLIC_KEY $mac|UNSUP_JAR=$unsup|refused $key_refusal"
  "key empty in the environment|UPDATE_PUBLIC_KEY= $mac|UNSUP_JAR=$unsup|refused $key_refusal"
  "key emptied on the command line|UPDATE_PUBLIC_KEY=some-key $mac|UPDATE_PUBLIC_KEY= UNSUP_JAR=$unsup|refused $key_refusal"
  "key in the environment|UPDATE_PUBLIC_KEY=some-key $mac|UNSUP_JAR=$unsup|builds"
  "key on the command line|-u UPDATE_PUBLIC_KEY $mac|UPDATE_PUBLIC_KEY=some-key UNSUP_JAR=$unsup|builds"
  "no pack updater|-u UNSUP_JAR UPDATE_PUBLIC_KEY=some-key $mac||refused $unsup_refusal"
  "pack updater emptied|UPDATE_PUBLIC_KEY=some-key UNSUP_JAR=$unsup $mac|UNSUP_JAR=|refused $unsup_refusal"
  "no macOS library|-u ALLOW_PARTIAL_NATIVES UPDATE_PUBLIC_KEY=some-key|UNSUP_JAR=$unsup|refused $natives_refusal"
  "partial natives asked for|UPDATE_PUBLIC_KEY=some-key|UNSUP_JAR=$unsup ALLOW_PARTIAL_NATIVES=1|builds $partial_banner"
  "partial natives not quite asked for|UPDATE_PUBLIC_KEY=some-key|UNSUP_JAR=$unsup ALLOW_PARTIAL_NATIVES=yes|refused $natives_refusal"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name environment arguments outcome <<<"$entry"
  read -r verdict text <<<"$outcome"
  status=0
  # shellcheck disable=SC2086 # $environment and $arguments are words
  timeout 60 env $environment make --no-print-directory release MAKE=echo $arguments \
    >"$sandbox/out.log" 2>&1 || status=$?
  echo "--- $name: status $status"
  cat "$sandbox/out.log"
  if [ "$verdict" = refused ]; then
    ((status != 0 && status != 124)) || fail "$name: make release did not refuse (status $status)"
    if grep -qx 'dist' "$sandbox/out.log"; then fail "$name: make release went on to the build"; fi
  else
    ((status == 0)) || fail "$name: make release stopped (status $status)"
    grep -qx 'dist' "$sandbox/out.log" || fail "$name: make release did not go on to the build"
  fi
  [ -z "$text" ] || expect_line "$sandbox/out.log" "$text"
done

((failures == 0)) || { echo "release-guard: $failures failure(s)" >&2; exit 1; }
echo "release-guard: ok"
