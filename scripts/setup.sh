#!/usr/bin/env bash
# Idempotent machine set-up: every make target calls this first, so a fresh
# Debian machine needs nothing else. Installs build packages, finds a JDK 21+
# and creates the Wine prefix under build/.
#
#   scripts/setup.sh             everything, tests included
#   scripts/setup.sh --for-run   only what `make run` uses: no Wine, no test
#                                libraries (a later `make test` adds them)
#   scripts/setup.sh --for-java  only what `make publish` and `make world` use:
#                                Maven and a JDK 21+
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
case ${1:-} in
  --for-run) scope=run ;;
  --for-java) scope=java ;;
  "") scope=all ;;
  *) echo "usage: scripts/setup.sh [--for-run | --for-java]" >&2; exit 2 ;;
esac

packages=(
  cmake ninja-build g++ make pkg-config
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  xvfb xauth x11-utils
  libcurl4-openssl-dev libssl-dev
  libcurl4  # opened at run time by the native stand-in
  imagemagick
  clang lld llvm
  maven curl zip unzip
  osslsigncode  # signs the release .exe (scripts/sign-exe.sh)
  procps
)
test_packages=(
  googletest libgtest-dev
  wine64 wine
  icoutils
  libclang-rt-14-dev
  clang-format clang-tidy
  python3 python3-venv
  time
  openssl  # the signing test's throwaway certificate
  squid  # the proxy of the proxy tests, started by them on loopback with a configuration of their own
  varnish  # tests/e2e/cache.sh runs a varnishd of its own in front of the update service
)
case $scope in
  all) packages+=("${test_packages[@]}") ;;
  java) packages=(maven) ;;
esac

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
[ "$scope" = all ] || exit 0

# A Wine prefix of our own keeps tests away from the user's ~/.wine.
export WINEPREFIX="$here/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "setup: creating Wine prefix in $WINEPREFIX" >&2
  wineboot --init >/dev/null 2>&1 || wine64 wineboot --init >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
# The Java formatter (the Spotless Maven plugin with palantir-java-format, from Maven Central),
# fetched once so that `make format` and the java-format test step work offline.
# Looked for where Maven really keeps its repository (scripts/maven-repo.sh says how it decides).
m2=$("$here/scripts/maven-repo.sh")
pjf=$(sed -n 's:.*<palantir-java-format.version>\(.*\)</palantir-java-format.version>.*:\1:p' "$here/pom.xml")
if [ ! -d "$m2/com/palantir/javaformat/palantir-java-format/$pjf" ]; then
  echo "setup: fetching the Java formatter" >&2
  # A check of the smallest module resolves the plugin and every formatter step; whether the
  # files already match does not matter here.
  (cd "$here" && source scripts/env.sh && mvn -B -ntp -q -pl common spotless:check >/dev/null 2>&1) || true
  [ -d "$m2/com/palantir/javaformat/palantir-java-format/$pjf" ] ||
    { echo "setup: could not fetch palantir-java-format $pjf" >&2; exit 1; }
fi
# The prefix's forwarding iphlpapi.dll, without which a Windows JVM dies under
# this Wine (scripts/wine/install-iphlpapi.sh says why). Checked by one file
# comparison once installed.
"$here/scripts/wine/install-iphlpapi.sh" "$WINEPREFIX"
# The PyPI launcher library that reads our version documents in the tests.
"$here/scripts/launcher-lib.sh" >/dev/null
# The Windows Java the Windows legs run under Wine.
"$here/scripts/windows-java.sh" >/dev/null
