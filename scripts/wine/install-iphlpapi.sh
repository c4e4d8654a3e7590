#!/usr/bin/env bash
# Gives the project's Wine prefix an iphlpapi.dll that forwards every export to
# Wine's own (copied beside it as iphlpwine.dll) and adds the one the Windows
# JDK needs and Wine 8.0 lacks, GetAnycastIpAddressTable (always an empty
# table). Without it a Windows JVM dies (0xc06d007f) when it first lists the
# network interfaces, which SecureRandom's seeding does. A measure of the test
# machine only: a real Windows has the function, and nothing we ship uses this.
#
#   scripts/wine/install-iphlpapi.sh PREFIX     (idempotent; quiet when done)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=${1:?Wine prefix}
system32="$prefix/drive_c/windows/system32"
[ -d "$system32" ] || { echo "install-iphlpapi: no prefix at $prefix" >&2; exit 1; }

builtin=
for d in /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows /usr/lib64/wine/x86_64-windows; do
  [ -f "$d/iphlpapi.dll" ] && builtin="$d/iphlpapi.dll" && break
done
[ -n "$builtin" ] || { echo "install-iphlpapi: Wine's own iphlpapi.dll not found" >&2; exit 1; }

# Set-up runs before every make target: with nothing changed since the last
# installation, one comparison of a few file stamps answers.
stamp="$prefix/velmora-iphlpapi.stamp"
state=$(stat -c '%s %Y' "$here/install-iphlpapi.sh" "$here/iphlpapi-anycast.c" "$builtin" "$system32/iphlpapi.dll" \
  "$system32/iphlpwine.dll" 2>/dev/null || true)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$state" ] &&
  grep -qF '"iphlpapi"="native,builtin"' "$prefix/user.reg" 2>/dev/null; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "LIBRARY iphlpapi.dll"
  echo "EXPORTS"
  x86_64-w64-mingw32-objdump -p "$builtin" |
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' |
    grep -vx GetAnycastIpAddressTable | sed 's/.*/  & = iphlpwine.&/'
  echo "  GetAnycastIpAddressTable"
} >"$work/iphlpapi.def"
grep -q ' = iphlpwine\.GetAdaptersAddresses$' "$work/iphlpapi.def" ||
  { echo "install-iphlpapi: could not read the exports of $builtin" >&2; exit 1; }
x86_64-w64-mingw32-gcc -O2 -Wall -shared -s -Wl,--no-insert-timestamp -o "$work/iphlpapi.dll" "$here/iphlpapi-anycast.c" "$work/iphlpapi.def"

if ! cmp -s "$work/iphlpapi.dll" "$system32/iphlpapi.dll" || ! cmp -s "$builtin" "$system32/iphlpwine.dll"; then
  cp "$builtin" "$system32/iphlpwine.dll"
  cp "$work/iphlpapi.dll" "$system32/iphlpapi.dll"
fi
# Wine prefers its builtin unless told otherwise for this one name.
if ! grep -qF '"iphlpapi"="native,builtin"' "$prefix/user.reg" 2>/dev/null; then
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\DllOverrides' /v iphlpapi /d native,builtin /f >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w
  grep -qF '"iphlpapi"="native,builtin"' "$prefix/user.reg" ||
    { echo "install-iphlpapi: the DLL override did not reach $prefix/user.reg" >&2; exit 1; }
fi
stat -c '%s %Y' "$here/install-iphlpapi.sh" "$here/iphlpapi-anycast.c" "$builtin" "$system32/iphlpapi.dll" "$system32/iphlpwine.dll" >"$stamp"
