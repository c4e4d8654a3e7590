#!/usr/bin/env bash
# The main job. Starts the local world on loopback (Java runtime service,
# update service published by velmora-publish, loader and Prism metadata),
# prepares a sandbox home with an official launcher root and a Prism root,
# builds the native stand-in of the bootstrap pointed at the local runtime
# service, and runs it: it proves the JDK here with the checker archive and
# starts the installer archive, whose window appears on $DISPLAY. Without a
# display the window goes to a virtual one (Xvfb); a screenshot is saved and
# its path printed, then the installer is closed.
#
# Everything lives under build/run/: home/ (the sandbox home the installer
# installs into, kept between runs unless FRESH=1), update/ (the update
# service's files), kit/ (the world's log).
# Ctrl-C ends the run and the world.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

source "$top/scripts/x-window.sh"

if [ "${1:-}" = --headless ]; then
  # Inside xvfb-run: run the bootstrap, photograph the installer's first window;
  # when that is the launcher choice, press Select as a person would and
  # photograph the installer window. Then close the installer.
  shots=$2; shift 2
  env -i DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} "$@" &
  boot=$!
  status=1
  if read -r w h x y < <(wait_window 50); then
    import -window root "$shots/make-run-first-window.png"
    echo "run: screenshot of the installer's first window: $shots/make-run-first-window.png"
    if [ "$h" -lt 200 ]; then
      # The launcher choice (two launcher roots).
      choose_first_launcher "$w" "$h" "$x" "$y"
      if read -r w h x y < <(wait_window 200); then
        import -window root "$shots/make-run-installer-window.png"
        echo "run: screenshot of the installer window: $shots/make-run-installer-window.png"
        status=0
      fi
    else
      status=0
    fi
  fi
  for pid in $(pgrep -P "$boot" -f 'installer\.jar' || true); do kill "$pid" 2>/dev/null || true; done
  wait "$boot" || true
  [ "$status" = 0 ] || echo "run: the installer window did not appear" >&2
  exit "$status"
fi

source "$top/scripts/env.sh"
dist="$top/build/dist"
run="$top/build/run"
for f in checker.jar installer.jar; do
  [ -e "$dist/$f" ] || { echo "run: $dist/$f is not built; run 'make run' instead" >&2; exit 1; }
done

# The local world, with a fresh update service: velmora-publish writes it into
# build/run/update, signing with build/run/update-key.pem.
"$top/scripts/jlink-runtime.sh" "$run/jre"
rm -rf "$run/update" "$run/tmp"
# The sandbox home is kept between runs, with what earlier runs installed there,
# unless FRESH=1 asks for an empty one.
if [ "${FRESH:-}" = 1 ]; then
  rm -rf "$run/home"
  echo "run: FRESH=1: the sandbox home $run/home starts empty"
elif [ -d "$run/home" ]; then
  echo "run: keeping the sandbox home $run/home and what earlier runs installed there ('make run FRESH=1' empties it)"
else
  echo "run: the sandbox home $run/home starts empty; later runs keep it ('make run FRESH=1' empties it)"
fi
mkdir -p "$run/tmp"
"$top/scripts/testkit.sh" start "$run/kit" -Dvelmora.testkit.runtime.linux="$run/jre" \
  -Dvelmora.testkit.agentJar="$dist/installer.jar" -Dvelmora.testkit.updateDir="$run/update" \
  -Dvelmora.testkit.updateKey="$run/update-key.pem"
trap '"$top/scripts/testkit.sh" stop "$run/kit"' EXIT
base="http://127.0.0.1:$(cat "$run/kit/port")"
echo "run: the local world is at $base (update service $base/brenvo/, files in $run/update)"

# The sandbox home: an official launcher root and a Prism root.
home="$run/home"
mkdir -p "$home/.minecraft" "$home/.local/share/PrismLauncher/instances"
[ -f "$home/.minecraft/launcher_profiles.json" ] ||
  echo '{"profiles":{},"settings":{},"version":3}' > "$home/.minecraft/launcher_profiles.json"
[ -f "$home/.local/share/PrismLauncher/prismlauncher.cfg" ] ||
  printf 'InstanceDir=instances\n' > "$home/.local/share/PrismLauncher/prismlauncher.cfg"

# A stand-in whose runtime metadata service is the local world. Built as one
# unoptimised unit: several times faster to compile, and it only has to run once.
cmake -S "$top/bootstrap" -B "$run/bootstrap" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_UNITY_BUILD=ON \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_RUNTIME_META_BASE="$base" \
  -DVELMORA_CHECKER_JAR="$dist/checker.jar" -DVELMORA_INSTALLER_JAR="$dist/installer.jar" >/dev/null
cmake --build "$run/bootstrap" --target velmora-native-bootstrap >/dev/null
exe="$run/bootstrap/velmora-native-bootstrap"

# The installer reads its service addresses from system properties; the
# bootstrap passes none, so they travel in JAVA_TOOL_OPTIONS, with the
# sandbox as the Java home directory (Java takes it from the password file,
# not from HOME).
props="-Duser.home=$home -Dbrenvo.updateUrl=$base/brenvo/ -Dbrenvo.prismMetaUrl=$base/prism/v1/"
props+=" -Dbrenvo.fabricMetaUrls=$base/fabric-meta/1/,$base/fabric-meta/2/,$base/fabric-meta/3/"
environment=(HOME="$home" TMPDIR="$run/tmp" JAVA_HOME="$JAVA_HOME" PATH="$JAVA_HOME/bin:/usr/bin:/bin"
  JAVA_TOOL_OPTIONS="$props")

if [ -n "${DISPLAY:-}" ]; then
  echo "run: starting the bootstrap; the installer window opens on $DISPLAY"
  env -i "${environment[@]}" DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} "$exe"
else
  shots="$top/build/screenshots"
  mkdir -p "$shots"
  rm -f "$shots"/make-run-*.png
  echo "run: no DISPLAY; the installer window opens on a virtual display (Xvfb)"
  xvfb-run -a bash "$0" --headless "$shots" "${environment[@]}" "$exe"
fi
echo "run: the sandbox home is $home"
