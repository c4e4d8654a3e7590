#!/usr/bin/env bash
# The main job. Starts the local world on loopback (Java runtime service,
# update service published by velmora-publish, loader and Prism metadata),
# prepares a sandbox home with an official launcher root and a Prism root,
# builds the native stand-in of the bootstrap pointed at the local runtime
# service, and runs it: it proves the JDK here with the checker archive and
# starts the installer archive, whose window appears on $DISPLAY. Without a
# display the window goes to a virtual one (Xvfb), where the window driver
# photographs the launcher choice, takes the official launcher, photographs the
# installer window and closes it; the screenshots' paths are printed.
#
# Everything lives under build/run/: home/ (the sandbox home the installer
# installs into, kept between runs unless FRESH=1), update/ (the update
# service's files), kit/ (the world's log).
# Ctrl-C ends the run and the world.
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib/common.sh"
dist="$top/build/dist"
run="$top/build/run"
for f in checker.jar installer.jar; do
  [ -e "$dist/$f" ] || { echo "run: $dist/$f is not built; run 'make run' instead" >&2; exit 1; }
done

# The local world, with a fresh update service: velmora-publish writes it into
# build/run/update, signing with build/run/update-key.pem.
rm -rf "$run/tmp"
# The sandbox home is kept between runs, with what earlier runs installed there,
# unless FRESH=1 asks for an empty one.
home="$run/home"
if [ "${FRESH:-}" = 1 ]; then
  rm -rf "$home"
  echo "run: FRESH=1: the sandbox home $home starts empty"
elif [ -d "$home" ]; then
  echo "run: keeping the sandbox home $home and what earlier runs installed there ('make run FRESH=1' empties it)"
else
  echo "run: the sandbox home $home starts empty; later runs keep it ('make run FRESH=1' empties it)"
fi
mkdir -p "$run/tmp"
start_world "$run"
echo "run: the local world is at $base (update service $base/brenvo/, files in $run/update)"
make_player_home "$home"
# Built as one unoptimised unit: several times faster to compile, and it only has to run once.
build_bootstrap "$run/bootstrap" -DCMAKE_BUILD_TYPE= -DCMAKE_UNITY_BUILD=ON

environment=(HOME="$home" TMPDIR="$run/tmp" JAVA_HOME="$JAVA_HOME" PATH="$JAVA_HOME/bin:/usr/bin:/bin")
if [ -n "${DISPLAY:-}" ]; then
  echo "run: starting the bootstrap; the installer window opens on $DISPLAY"
  env -i "${environment[@]}" JAVA_TOOL_OPTIONS="$(installer_options "$home")" DISPLAY="$DISPLAY" \
    ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} "$bootstrap"
else
  shots="$top/build/screenshots"
  rm -f "$shots"/make-run-*.png
  echo "run: no DISPLAY; the installer window opens on a virtual display (Xvfb)"
  window_steps make-run installer.jar "$shots" <<'STEPS'
window LauncherSelectionDialog
screenshot make-run-first-window
choose "Minecraft Launcher"
click Select
window InstallerForm
screenshot make-run-installer-window
close
STEPS
  run_bounded 600 "$top/scripts/with-display.sh" --only "${environment[@]}" \
    JAVA_TOOL_OPTIONS="$(installer_options "$home") $driver_option" "$bootstrap" || true
  if steps_done; then
    echo "run: screenshot of the installer's first window: $shots/make-run-first-window.png"
    echo "run: screenshot of the installer window: $shots/make-run-installer-window.png"
  else
    echo "run: the installer window did not appear: $(steps_outcome)" >&2
    exit 1
  fi
fi
echo "run: the sandbox home is $home"
