#!/usr/bin/env bash
# Copies SOURCE to TARGET only when their bytes differ, so that an unchanged
# output keeps its time and nothing built from it is rebuilt. The copy is
# written beside TARGET and moved into place, never left half-written.
set -euo pipefail
source=${1:?usage: copy-if-changed.sh SOURCE TARGET}
target=${2:?usage: copy-if-changed.sh SOURCE TARGET}
cmp -s "$source" "$target" && exit 0
mkdir -p "$(dirname "$target")"
cp "$source" "$target.copying"
mv -f "$target.copying" "$target"
