#!/usr/bin/env bash
# Builds the launcher-open JNI libraries into <out>/natives/:
#   windows-x64.dll and windows-Win32.dll with mingw-w64,
#   windows-ARM64.dll with clang and lld (no C runtime; import library from a .def),
#   macos-x86_64_arm64.dylib only on a macOS host.
# None of the Windows libraries links a C runtime: the DLLs import only kernel32.
#
#   natives/build.sh OUT_DIR   builds them
#   natives/build.sh --plan    prints the names of those this host builds, one a line
#   natives/build.sh --all     prints the names of all four, one a line
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)

# Which libraries this host can build: the ARM64 one needs the LLVM tools, the macOS one macOS.
arm64_tools() { command -v clang >/dev/null && command -v lld-link >/dev/null && command -v llvm-dlltool >/dev/null; }
on_macos() { [ "$(uname -s)" = Darwin ]; }
if [ "${1:-}" = --all ]; then
  printf '%s\n' windows-x64.dll windows-Win32.dll windows-ARM64.dll macos-x86_64_arm64.dylib
  exit 0
fi
if [ "${1:-}" = --plan ]; then
  printf '%s\n' windows-x64.dll windows-Win32.dll
  if arm64_tools; then echo windows-ARM64.dll; fi
  if on_macos; then echo macos-x86_64_arm64.dylib; fi
  exit 0
fi

out=${1:?usage: natives/build.sh <out dir>}/natives
work=$(dirname "$out")/natives-obj
mkdir -p "$out" "$work"
jdk_include=${JAVA_HOME:?JAVA_HOME must name a JDK}/include
name=Java_net_fabricmc_installer_launcher_MojangLauncherHelper_isMojangLauncherOpen
short_name=Java_brenvo_util_ShortPaths_shortPathName
sources=("$src/windows/launcher_open.c" "$src/windows/short_path.c")
cflags=(-Os -Wall -Wextra -Werror -I "$src/include/win32" -I "$jdk_include")

# Reproducible output: no link timestamps, stripped, and a fixed preferred base
# (the linker would otherwise derive one from the output's path; the loader
# relocates the library wherever it lands anyway).
repro=(-Wl,--no-insert-timestamp -Wl,--disable-auto-image-base -s)
x86_64-w64-mingw32-gcc "${cflags[@]}" -shared -nostdlib -Wl,-e,DllEntry "${repro[@]}" \
  -o "$out/windows-x64.dll" "${sources[@]}" -lkernel32

# 32-bit runtimes look a method up as _<name>@<argument bytes>, which only a .def can export.
printf 'EXPORTS\n    _%s@8 = %s@8\n    _%s@12 = %s@12\n' "$name" "$name" "$short_name" "$short_name" \
  > "$work/win32.def"
i686-w64-mingw32-gcc "${cflags[@]}" -DEXPORT_BY_DEF -shared -nostdlib -Wl,-e,_DllEntry@12 "${repro[@]}" \
  -o "$out/windows-Win32.dll" "${sources[@]}" "$work/win32.def" -lkernel32

if arm64_tools; then
  llvm-dlltool -m arm64 -d "$src/windows/kernel32-arm64.def" -l "$work/libkernel32-arm64.a"
  for source in "${sources[@]}"; do
    clang --target=aarch64-w64-mingw32 "${cflags[@]}" -isystem /usr/share/mingw-w64/include \
      -c -o "$work/$(basename "$source" .c)-arm64.o" "$source"
  done
  lld-link /nologo /dll /machine:arm64 /entry:DllEntry /nodefaultlib /Brepro \
    /out:"$out/windows-ARM64.dll" "$work/launcher_open-arm64.o" "$work/short_path-arm64.o" \
    "$work/libkernel32-arm64.a"
  rm -f "$out/windows-ARM64.lib"
else
  echo "natives: clang, lld-link or llvm-dlltool missing; windows-ARM64.dll left out" >&2
  rm -f "$out/windows-ARM64.dll"
fi

if on_macos; then
  clang -arch x86_64 -arch arm64 -mmacosx-version-min=10.13 -O2 -fobjc-arc -dynamiclib \
    -I "$jdk_include" -I "$jdk_include/darwin" -framework AppKit \
    -exported_symbols_list "$src/macos/exports.txt" \
    -o "$out/macos-x86_64_arm64.dylib" "$src/macos/launcher_open.m"
else
  echo "natives: macos-x86_64_arm64.dylib is built only on a macOS host; left out" >&2
fi
