#!/usr/bin/env bash
# Writes its arguments, one a line, to FILE only when that changes FILE's
# bytes: a record of build settings that changes time only when they do.
set -euo pipefail
file=${1:?usage: write-if-changed.sh FILE LINE...}
shift
mkdir -p "$(dirname "$file")"
printf '%s\n' "$@" > "$file.new"
"$(dirname "$0")/copy-if-changed.sh" "$file.new" "$file"
rm -f "$file.new"
