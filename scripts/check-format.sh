#!/usr/bin/env bash
# Checks that the C and C++ of bootstrap/ and natives/ are as clang-format
# (.clang-format at the top) writes them. Lists each file that is not; fix
# them all with `scripts/check-format.sh --fix`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mapfile -t files < <(git ls-files -- 'bootstrap/*.c' 'bootstrap/*.cc' 'bootstrap/*.h' \
  'natives/*.c' 'natives/*.cc' 'natives/*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i -- "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror -- "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]})); then
  printf 'not formatted: %s\n' "${unformatted[@]}" >&2
  echo "run scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "C and C++ formatted: ${#files[@]} files"
