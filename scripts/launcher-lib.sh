#!/usr/bin/env bash
# Installs the PyPI launcher library that tests use to read our version documents
# the way a real launcher does, into a virtual environment under build/.
# Prints the environment's python. Idempotent.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
venv="$top/build/launcher-lib-venv"
version=8.0
# The installed version's metadata folder answers without starting Python,
# which matters because set-up runs before every make target.
installed=("$venv"/lib/python3*/site-packages/minecraft_launcher_lib-"$version".dist-info)
if [ -x "$venv/bin/python" ] && [ -d "${installed[0]}" ]; then
  echo "$venv/bin/python"
  exit 0
fi
if ! "$venv/bin/python" -c "import minecraft_launcher_lib, sys; sys.exit(0 if minecraft_launcher_lib.utils.get_library_version() == '$version' else 1)" 2>/dev/null; then
  rm -rf "$venv"
  python3 -m venv "$venv" >&2
  "$venv/bin/pip" install --quiet --disable-pip-version-check "minecraft-launcher-lib==$version" >&2
fi
echo "$venv/bin/python"
