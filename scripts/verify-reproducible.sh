#!/usr/bin/env bash
# Builds the distributables twice from fresh clones of one commit and compares
# them byte for byte. The two builds differ in everything that must not matter:
# the directory (another depth and name), the time, the time zone, the locale,
# the umask, the Maven repository folder and, when run as root, the user (a
# throwaway uid that owns nothing else). Both get the same settings: whatever
# UPDATE_URI_PREFIX, UPDATE_PUBLIC_KEY, VELMORA_HOMEPAGE and UNSUP_JAR this
# script is given, so a release build is checked the same way. The bootstrap's
# test suites are left out of both builds: they are not distributed.
#
# Usage: scripts/verify-reproducible.sh [commit]   (default: HEAD of this clone)
# Exit status 0 when every distributable matches; 1 with the differences otherwise.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$top" rev-parse --verify "${1:-HEAD}^{commit}")
# The repository the builds of this clone use (where Maven really keeps it), copied for each build.
maven_repo=${VELMORA_MAVEN_REPO:-$("$top/scripts/maven-repo.sh")}
[ -d "$maven_repo" ] || { echo "verify-reproducible: no Maven repository at $maven_repo (run make dist once)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-repro.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
chmod 755 "$work"

# The other user: a uid no account uses, only when we may switch to it.
other_uid=
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  other_uid=${VELMORA_REPRO_UID:-47913}
  getent passwd "$other_uid" >/dev/null && { echo "verify-reproducible: uid $other_uid is taken" >&2; exit 1; }
fi

settings=()
for name in UPDATE_URI_PREFIX UPDATE_PUBLIC_KEY VELMORA_HOMEPAGE UNSUP_JAR; do
  [ -n "${!name:-}" ] && settings+=("$name=${!name}")
done

prepare() { # <root> <clone dir>: a fresh clone and a private Maven set-up under <root>
  local root=$1 dir=$2
  mkdir -p "$root/home/.m2" "$(dirname "$dir")"
  git clone -q --no-hardlinks "$top" "$dir"
  git -C "$dir" -c advice.detachedHead=false checkout -q "$commit"
  # Maven takes its plugins and libraries from a private copy, offline, so the
  # two builds share no state and neither writes into the user's repository.
  cp -a "$maven_repo" "$root/m2"
  cat >"$root/home/.m2/settings.xml" <<XML
<settings><localRepository>$root/m2</localRepository><offline>true</offline></settings>
XML
}

build() { # <root> <clone dir> <env...>: make dist; the set-up already ran for this machine
  local root=$1 dir=$2; shift 2
  local log="$root/build.log" start=$SECONDS
  if ! env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME="$root/home" \
      MAVEN_OPTS="-Duser.home=$root/home" "$@" \
      bash -c 'cd "$0" && make -o setup dist "${@}"' "$dir" "${settings[@]}" \
      BOOTSTRAP_CMAKE_ARGS=-DVELMORA_BUILD_TESTS=OFF >"$log" 2>&1; then
    echo "verify-reproducible: the build in $dir failed:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  echo "  built in $((SECONDS - start)) s: $dir"
}

a="$work/a/velmora"
b="$work/b/second/build-of-another-name"
echo "verify-reproducible: building $commit twice"
prepare "$work/a" "$a"
prepare "$work/b" "$b"
build "$work/a" "$a" TZ=UTC LC_ALL=C LANG=C bash -c 'umask 022 && exec "$@"' umask
b_as=()
if [ -n "$other_uid" ]; then
  chown -R "$other_uid:$other_uid" "$work/b"
  b_as=(setpriv --reuid="$other_uid" --regid="$other_uid" --clear-groups)
  echo "  second build as uid $other_uid"
fi
# env -i above left only what is named here.
build "$work/b" "$b" TZ=Asia/Kathmandu LC_ALL=C.UTF-8 LANG=C.UTF-8 \
  "${b_as[@]}" env HOME="$work/b/home" TZ=Asia/Kathmandu LC_ALL=C.UTF-8 LANG=C.UTF-8 \
  MAVEN_OPTS="-Duser.home=$work/b/home" bash -c 'umask 027 && exec "$@"' umask

different=0
for file in "$a"/build/dist/*; do
  name=$(basename "$file")
  other="$b/build/dist/$name"
  if [ ! -f "$other" ]; then
    echo "DIFFERENT $name: only the first build made it"
    different=1
  elif cmp -s "$file" "$other"; then
    echo "same      $(sha256sum "$file" | cut -d' ' -f1)  $name"
  else
    different=1
    echo "DIFFERENT $name: $(cmp "$file" "$other" 2>&1 | head -n1)"
    case "$name" in
      *.jar) # which entries differ, by name, size, CRC and time
        diff <(zipinfo -v "$file" | grep -E '^  (file system or operating system of origin|file last modified on|32-bit CRC value|external file attributes|uncompressed size)|^Central directory entry' ) \
             <(zipinfo -v "$other" | grep -E '^  (file system or operating system of origin|file last modified on|32-bit CRC value|external file attributes|uncompressed size)|^Central directory entry') |
          head -n 20 || true ;;
      *) cmp -l "$file" "$other" | head -n 10 || true ;;
    esac
  fi
done
for file in "$b"/build/dist/*; do
  [ -e "$a/build/dist/$(basename "$file")" ] || { echo "DIFFERENT $(basename "$file"): only the second build made it"; different=1; }
done
if ((different)); then
  kept=$(mktemp -d "${TMPDIR:-/tmp}/velmora-repro-differ.XXXXXX")
  cp -a "$a/build/dist" "$kept/first" && cp -a "$b/build/dist" "$kept/second"
  echo "verify-reproducible: the two builds differ; their build/dist/ are kept in $kept"
  exit 1
fi
echo "verify-reproducible: every distributable is byte-identical"
