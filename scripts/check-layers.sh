#!/usr/bin/env bash
# The bootstrap's folders depend one way only:
#   base <- os <- json, download <- core <- app
# Every #include "folder/..." in bootstrap/src must name a folder its own
# folder may use. Prints each upward include and fails when there is one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top/bootstrap/src"

declare -A allowed=(
  [base]="base"
  [os]="base os"
  [json]="base json"
  [download]="base os json download"
  [core]="base os json download core"
  [app]="base os json download core app"
)

status=0
for layer in */; do
  layer=${layer%/}
  if [[ -z ${allowed[$layer]+set} ]]; then
    echo "bootstrap/src/$layer: a folder with no place in the layers" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*/\1/' <<<"$text")
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "bootstrap/src/$file:$line: $layer must not include $target: $text" >&2
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' "$layer" || true)
done
[[ $status == 0 ]] && echo "bootstrap layers: no upward include"
exit $status
