#!/usr/bin/env bash
# The player's and the maintainer's journey, leg by leg (the functions below, run in order at
# the end): the player installs into the official launcher with the bootstrap, starts the
# game, the maintainer publishes a newer subchannel, the next game start updates through the
# updater window, the start after runs the game on it, and the player installs into Prism and
# starts the game there. Windows are driven by the window driver (tests/e2e/lib/windows.sh);
# screenshots in build/screenshots/journey-*.png.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
dist="$top/build/dist"
work="$top/build/e2e-journey"
shots="$top/build/screenshots"

# The local world, the bootstrap's stand-in pointed at it, and the player's machine: an
# official launcher and a Prism root, and no usable Java (17 only).
prepare() {
  mkdir -p "$work" "$shots"
  rm -f "$shots"/journey-*.png "$shots/window-driver-failure.png"
  rm -rf "$work/sandbox" "$work/update-key.pem"
  start_world "$work"
  build_bootstrap "$work/bootstrap"
  sandbox="$work/sandbox"
  home="$sandbox/home"
  make_player_home "$home"
  mkdir -p "$sandbox/tmp" "$sandbox/path"
  ln -s "$VELMORA_OLD_JAVA" "$sandbox/path/java"
  game_classes "$sandbox/game-classes"
  game_options=$(service_options)
}

# install_with_bootstrap NAME ENTRY: the player runs the bootstrap, which finds no usable
# Java, downloads one from the local world and starts the installer; a person picks the
# launcher ENTRY, presses Install and dismisses the done box. Output in $sandbox/NAME.out.
install_with_bootstrap() {
  local name=$1 entry=$2 status
  window_steps "$name" installer.jar "$shots" < <(installer_steps "$name" "$entry")
  run_bounded 600 "$top/scripts/with-display.sh" --only HOME="$home" TMPDIR="$sandbox/tmp" \
    PATH="$sandbox/path:/usr/bin:/bin" JAVA_TOOL_OPTIONS="$(installer_options "$home") $driver_option" \
    "$bootstrap" > "$sandbox/$name.out" 2> "$sandbox/$name.err" && status=0 || status=$?
  [ "$status" = 0 ] || fail "$name: bootstrap exit status $status"
  steps_done || fail "$name: the person at the windows: $(steps_outcome)"
  expect_line "$sandbox/$name.out" "All done"
}

leg_install_into_the_official_launcher() {
  install_with_bootstrap journey "Minecraft Launcher"
  expect_line "$sandbox/journey.out" "None of the Javas worked, going to try downloading it"
  expect_line "$sandbox/journey.out" "Finished downloading java to"
  for shot in journey-1-launcher-choice journey-2-installer journey-3-done; do
    [ -s "$shots/$shot.png" ] || fail "no screenshot $shot.png"
  done

  # The pack is in the official launcher: a profile naming a version whose document is there.
  game_dir="$home/.minecraft"
  local profiles="$game_dir/launcher_profiles.json"
  version=$(profile_field "$profiles" lastVersionId 2>/dev/null || true)
  [ -n "$version" ] || { fail "no profile in launcher_profiles.json"; return 1; }
  [ -s "$game_dir/versions/$version/$version.json" ] || fail "no version document for $version"
  grep -q -- '-javaagent:' "$game_dir/versions/$version/$version.json" "$profiles" \
    || fail "the installation attaches no agent"
  vanilla_parent_version "$game_dir" "$work/kit/classes"
}

# start_game N: starts the game as the official launcher would, on no display: the launcher
# library reads the installed version and gives the command line ($sandbox/game-N.cmd); the
# output goes to $sandbox/game-N.out. The status is the game's.
start_game() {
  vanilla_game_command "$version" "$game_dir" "$sandbox/game-classes" "$sandbox/game-$1.cmd"
  mapfile -t command < "$sandbox/game-$1.cmd"
  (cd "$game_dir" && run_bounded 300 env -u DISPLAY JAVA_TOOL_OPTIONS="$game_options" "${command[@]}" \
    > "$sandbox/game-$1.out" 2>&1)
}

# The agent finds the installed subchannel current, runs the pack updater, and the game starts.
leg_first_game_start() {
  rm -f "$game_dir/stand-in-game-ran"
  start_game 1 || fail "the first game start failed: $(tail -5 "$sandbox/game-1.out")"
  grep -q -- '-javaagent:' "$sandbox/game-1.cmd" || fail "the launcher library's command line has no agent"
  [ -f "$game_dir/stand-in-game-ran" ] || fail "the game did not start after the agent"
  expect_line "$game_dir/brenvo.log" "Successfully run unsup, handing over control to game"
}

# The maintainer publishes a newer subchannel with velmora-publish, promotes it, and checks
# the served update service.
leg_publish_a_newer_subchannel() {
  local publish="$dist/velmora-publish" key
  printf 'version=2\n' > "$sandbox/unsup.ini"
  "$publish" subchannel --dir "$work/update" --key "$work/update-key.pem" --name next --mc-version 1.21.8 \
    --loader-version 0.17.2 --update-url "$base/brenvo/" --unsup-config "$sandbox/unsup.ini" >/dev/null \
    || fail "velmora-publish subchannel"
  "$publish" promote --dir "$work/update" --name next >/dev/null || fail "velmora-publish promote"
  key=$("$publish" public-key --key "$work/update-key.pem")
  "$publish" check "$base/brenvo/" --public-key "$key" > "$sandbox/check" \
    || fail "velmora-publish check: $(grep FAIL "$sandbox/check")"
  expect_line "$sandbox/check" 'ok    latest_subchannel: names "next"'
}

# The next game start hands over to the updater window instead of starting the game; a
# person presses Update and dismisses the done box. The updater outlives the game's JVM, so
# the display stays until the updater has ended.
leg_update_through_the_updater_window() {
  rm -f "$game_dir/stand-in-game-ran"
  window_steps journey-updater brenvo-updater.jar "$shots" <<'STEPS'
window UpdaterForm
screenshot journey-4-updater
click Update
message-box
expect "The modpack has been updated."
screenshot journey-5-updated
click OK
STEPS
  vanilla_game_command "$version" "$game_dir" "$sandbox/game-classes" "$sandbox/game-2.cmd"
  mapfile -t command < "$sandbox/game-2.cmd"
  (cd "$game_dir" && run_bounded 600 "$top/scripts/with-display.sh" "$top/tests/e2e/lib/await-steps.sh" "$report" 300 \
    env JAVA_TOOL_OPTIONS="$game_options $driver_option" "${command[@]}" > "$sandbox/game-2.out" 2>&1) \
    || fail "the second game start or its updater failed: $(tail -5 "$sandbox/game-2.out")"
  steps_done || fail "the person at the updater window: $(steps_outcome)"
  [ ! -f "$game_dir/stand-in-game-ran" ] || fail "the game started although a newer subchannel exists"
  expect_line "$game_dir/brenvo.log" 'Going to run the updater to update from subchannel stable to next'
  for shot in journey-4-updater journey-5-updated; do
    [ -s "$shots/$shot.png" ] || fail "no screenshot $shot.png"
  done
}

# The start after that runs the game on the new subchannel.
leg_game_on_the_new_subchannel() {
  start_game 3 || fail "the third game start failed: $(tail -5 "$sandbox/game-3.out")"
  [ -f "$game_dir/stand-in-game-ran" ] || fail "the game did not start on the new subchannel"
  expect_line "$game_dir/brenvo.log" "Successfully run unsup, handing over control to game"
  agent_configurations "$sandbox/game-3.cmd" | grep -q '"subchannel":"next"' \
    || fail "the third start's agent configuration does not name subchannel next"
}

# The player runs the installer again and picks the Prism root this time; the game is
# started as Prism starts the instance: its components and their patches give the agent,
# the game runs in the instance's .minecraft.
leg_install_into_prism_and_start() {
  install_with_bootstrap journey-prism "Prism Launcher"
  for shot in journey-prism-1-launcher-choice journey-prism-1-launcher-chosen journey-prism-2-installer \
    journey-prism-3-done; do
    [ -s "$shots/$shot.png" ] || fail "no screenshot $shot.png"
  done
  local patch instance prism_game_dir updater_line game_line
  patch=$(ls "$home"/.local/share/PrismLauncher/instances/*/patches/velmora.brenvo.json 2>/dev/null | head -1)
  [ -n "$patch" ] || { fail "no Prism instance with the pack's patch"; return 1; }
  instance=$(dirname "$(dirname "$patch")")
  prism_game_dir="$instance/.minecraft"
  mkdir -p "$prism_game_dir"
  prism_game_command "$instance" "$sandbox/game-classes" "$sandbox/game-prism.cmd" "$sandbox/game-prism.err" \
    || { fail "Prism would not start the instance: $(cat "$sandbox/game-prism.err")"; return 1; }
  mapfile -t command < "$sandbox/game-prism.cmd"
  grep -qF -- "-javaagent:$instance/libraries/brenvo.jar=" "$sandbox/game-prism.cmd" \
    || fail "the Prism instance attaches no agent from its libraries"
  (cd "$prism_game_dir" && run_bounded 300 env -u DISPLAY JAVA_TOOL_OPTIONS="$game_options" "${command[@]}" \
    > "$sandbox/game-prism.out" 2>&1) || fail "the Prism game start failed: $(tail -5 "$sandbox/game-prism.out")"
  [ "$(cat "$prism_game_dir/pack-updater-double.log" 2>/dev/null)" = client ] \
    || fail "the pack updater did not run with client in the instance's .minecraft"
  [ -f "$prism_game_dir/stand-in-game-ran" ] || fail "the game did not start from the Prism instance"
  updater_line=$(grep -nF "pack updater test double: client run" "$sandbox/game-prism.out" | cut -d: -f1 | head -1)
  game_line=$(grep -nF "stand-in game: main ran" "$sandbox/game-prism.out" | cut -d: -f1 | head -1)
  [ -n "$updater_line" ] && [ -n "$game_line" ] && [ "$updater_line" -lt "$game_line" ] \
    || fail "the Prism start did not run the pack updater, then the game"
  expect_line "$prism_game_dir/brenvo.log" "Successfully run unsup, handing over control to game"
}

# What the bootstrap and the installer said, when a leg failed.
show_output() {
  local name
  for name in journey journey-prism; do
    [ -f "$sandbox/$name.out" ] || continue
    echo "--- $name stdout"
    sed 's/\x1b\[[0-9;]*m//g' "$sandbox/$name.out" | grep -v 'Downloading file\|Ensuring that\|Creating dir\|Picked up' | tail -30
    echo "--- $name stderr"
    grep -v 'Picked up' "$sandbox/$name.err" | tail -20
  done
}

prepare
# Each leg builds on the one before: the journey stops at the first that fails.
for leg in leg_install_into_the_official_launcher leg_first_game_start leg_publish_a_newer_subchannel \
  leg_update_through_the_updater_window leg_game_on_the_new_subchannel leg_install_into_prism_and_start; do
  echo "journey: $leg"
  "$leg" || true
  ((failures == 0)) || break
done
if ((failures)); then
  show_output
  exit 1
fi
echo "journey: ok (installed $version; game started after the pack updater; subchannel next published, checked, installed by the updater window; the game ran on it; installed into Prism, whose start ran the pack updater, then the game)"
