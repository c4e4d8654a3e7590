#!/usr/bin/env bash
# `make release` refuses to start without the update public key, with a message
# saying so; with a key it goes on to the ordinary build. MAKE=echo stands in for
# the nested `make dist`, so nothing is built whatever the guard does.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$top"
make_sandbox release-guard
refusal="make release: UPDATE_PUBLIC_KEY is not set; a release must carry the update public key"

# name | env's arguments for the key | make's argument for the key | outcome
cases=(
  "unset|-u UPDATE_PUBLIC_KEY||refused"
  "empty in the environment|UPDATE_PUBLIC_KEY=||refused"
  "emptied on the command line|UPDATE_PUBLIC_KEY=some-key|UPDATE_PUBLIC_KEY=|refused"
  "given in the environment|UPDATE_PUBLIC_KEY=some-key||builds"
  "given on the command line|-u UPDATE_PUBLIC_KEY|UPDATE_PUBLIC_KEY=some-key|builds"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name environment argument outcome <<<"$entry"
  status=0
  # shellcheck disable=SC2086 # $environment is env's words
  timeout 60 env $environment make --no-print-directory release MAKE=echo ${argument:+"$argument"} \
    >"$sandbox/out.log" 2>&1 || status=$?
  echo "--- key $name: status $status"
  cat "$sandbox/out.log"
  if [ "$outcome" = refused ]; then
    ((status != 0 && status != 124)) || fail "key $name: make release did not refuse (status $status)"
    expect_line "$sandbox/out.log" "$refusal"
    if grep -qx 'dist' "$sandbox/out.log"; then fail "key $name: make release went on to the build"; fi
  else
    ((status == 0)) || fail "key $name: make release stopped (status $status)"
    grep -qx 'dist' "$sandbox/out.log" || fail "key $name: make release did not go on to the build"
  fi
done

((failures == 0)) || { echo "release-guard: $failures failure(s)" >&2; exit 1; }
echo "release-guard: ok"
