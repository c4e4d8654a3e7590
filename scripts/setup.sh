#!/usr/bin/env bash
# Idempotent machine set-up: every make target calls this first, so a fresh
# Debian machine needs nothing else. Installs build packages, finds a JDK 21+
# and creates the Wine prefix under build/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake ninja-build g++ make pkg-config
  googletest libgtest-dev
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  wine64 wine xvfb xauth
  libcurl4-openssl-dev libssl-dev
  libcurl4  # opened at run time by the native stand-in
  imagemagick icoutils
  clang lld llvm libclang-rt-14-dev
  clang-format clang-tidy
  maven curl python3 python3-venv zip unzip
  time
  procps
)

# One query for all: this runs before every make target.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  sed -n 's/ install ok installed$//p' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$here/build"
"$here/scripts/find-jdk.sh" >/dev/null

# A Wine prefix of our own keeps tests away from the user's ~/.wine.
export WINEPREFIX="$here/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "setup: creating Wine prefix in $WINEPREFIX" >&2
  wineboot --init >/dev/null 2>&1 || wine64 wineboot --init >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
# The PyPI launcher library that reads our version documents in the tests.
"$here/scripts/launcher-lib.sh" >/dev/null
