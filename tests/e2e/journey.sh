#!/usr/bin/env bash
# The player's and the maintainer's journey: the native stand-in on a machine whose only Java is 17 downloads a runtime
# from the local world and starts the installer; the launcher choice and the
# Install button are pressed through the X server as a person would; the pack
# lands in the sandbox's official launcher; the maintainer then publishes and
# the game is started with the launcher library's command line and a stand-in
# game: the agent runs the pack updater, then the game; the maintainer publishes
# and promotes a newer subchannel with velmora-publish and the check of the
# served update service passes; the next start hands over to the updater window,
# whose Update button (pressed through the X server) installs the new
# subchannel; the start after that runs the game on it. Then the player runs the
# installer again and picks the Prism root; the game is started from the Prism
# instance as Prism starts it, and the agent runs the pack updater, then the game.
# Screenshots in build/screenshots/journey-*.png.
set -euo pipefail
if [ "${1:-}" = --inner ]; then
  # Under xvfb-run: drive the installer's windows while the bootstrap runs,
  # choosing entry ENTRY (1: the official launcher, 2: Prism) of the launcher
  # choice; screenshots are named after LEG.
  top=$2 shots=$3 leg=$4 entry=$5; shift 5
  source "$top/scripts/x-window.sh"
  env -i DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} "$@" &
  boot=$!
  if read -r w h x y < <(wait_window 50); then
    import -window root "$shots/$leg-1-launcher-choice.png"
    if [ "$h" -lt 200 ]; then
      open_launcher_list "$w" "$h" "$x" "$y"
      import -window root "$shots/$leg-1-launcher-list.png"
      pick_launcher "$entry" "$w" "$h" "$x" "$y"
    fi
    if read -r w h x y < <(wait_window 200); then
      import -window root "$shots/$leg-2-installer.png"
      # Install spans the window above the progress bar.
      java "$top/scripts/x-click.java" $((x + w / 2)) $((y + h - 42))
      # The done box takes the focus when the installation has finished; Enter dismisses it.
      for _ in $(seq 300); do
        kill -0 "$boot" 2>/dev/null || break
        if xwininfo -root -tree 2>/dev/null | grep -qE '^     0x.*"brenvo-app-App".* [0-9]+x[0-9]+\+' &&
           [ "$(xwininfo -root -tree 2>/dev/null | grep -cE '^     0x[0-9a-f]+ "[^"]*": \("brenvo-app-App"')" -ge 3 ]; then
          sleep 2
          import -window root "$shots/$leg-3-done.png"
          java "$top/scripts/x-click.java" enter
          break
        fi
        sleep 0.5
      done
    fi
  fi
  # Whatever happened, the bootstrap must end: its installer is closed after a grace period.
  for _ in $(seq 100); do kill -0 "$boot" 2>/dev/null || break; sleep 0.2; done
  for pid in $(pgrep -P "$boot" -f 'installer\.jar' || true); do kill "$pid" 2>/dev/null || true; done
  wait "$boot"
  exit
fi

if [ "${1:-}" = --updater ]; then
  # Under xvfb-run: the game start whose agent hands over to the updater; its
  # window's Update button is pressed and the done box dismissed.
  top=$2 shots=$3 game_dir=$4; shift 4
  source "$top/scripts/x-window.sh"
  (cd "$game_dir" && "$@") && game=0 || game=$?
  boot=$(pgrep -n -f -- "$game_dir/velmora-reserved/.*brenvo-updater\.jar" || true)
  [ -n "$boot" ] || { echo "no updater process" >&2; exit 1; }
  if read -r w h x y < <(wait_window 200); then
    import -window root "$shots/journey-4-updater.png"
    java "$top/scripts/x-click.java" $((x + w / 2)) $((y + h - 40))
    for _ in $(seq 300); do
      kill -0 "$boot" 2>/dev/null || break
      if [ "$(xwininfo -root -tree 2>/dev/null | grep -cE '^     0x[0-9a-f]+ "[^"]*": \("brenvo-app-App"')" -ge 3 ]; then
        sleep 2
        import -window root "$shots/journey-5-updated.png"
        java "$top/scripts/x-click.java" enter
        break
      fi
      sleep 0.5
    done
  fi
  for _ in $(seq 100); do kill -0 "$boot" 2>/dev/null || break; sleep 0.2; done
  kill "$boot" 2>/dev/null || true
  exit "$game"
fi

source "$(dirname "$0")/lib/common.sh"
dist="$top/build/dist"
work="$top/build/e2e-journey"
shots="$top/build/screenshots"
mkdir -p "$work" "$shots"
rm -f "$shots"/journey-*.png

# The local world, its update service in a directory velmora-publish writes.
"$top/scripts/jlink-runtime.sh" "$work/jre"
rm -rf "$work/update" "$work/key.pem" "$work/sandbox"
"$top/scripts/testkit.sh" start "$work/kit" -Dvelmora.testkit.runtime.linux="$work/jre" \
  -Dvelmora.testkit.agentJar="$dist/installer.jar" -Dvelmora.testkit.updateDir="$work/update" \
  -Dvelmora.testkit.updateKey="$work/key.pem"
at_exit '"$top/scripts/testkit.sh" stop "$work/kit"'
base="http://127.0.0.1:$(cat "$work/kit/port")"

# A stand-in whose runtime metadata service is the local world.
cmake -S "$top/bootstrap" -B "$work/bootstrap" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_RUNTIME_META_BASE="$base" -DVELMORA_CHECKER_JAR="$dist/checker.jar" \
  -DVELMORA_INSTALLER_JAR="$dist/installer.jar" >/dev/null
cmake --build "$work/bootstrap" --target velmora-native-bootstrap >/dev/null

# The player's machine: an official launcher and a Prism root, and no usable Java (17 only).
sandbox="$work/sandbox"
home="$sandbox/home"
mkdir -p "$home/.minecraft" "$home/.local/share/PrismLauncher/instances" "$sandbox/tmp" "$sandbox/path"
echo '{"profiles":{},"settings":{},"version":3}' > "$home/.minecraft/launcher_profiles.json"
printf 'InstanceDir=instances\n' > "$home/.local/share/PrismLauncher/prismlauncher.cfg"
ln -s "$VELMORA_OLD_JAVA" "$sandbox/path/java"
props="-Duser.home=$home -Dbrenvo.updateUrl=$base/brenvo/ -Dbrenvo.prismMetaUrl=$base/prism/v1/"
props+=" -Dbrenvo.fabricMetaUrls=$base/fabric-meta/1/,$base/fabric-meta/2/,$base/fabric-meta/3/"

xvfb-run -a bash "$0" --inner "$top" "$shots" journey 1 HOME="$home" TMPDIR="$sandbox/tmp" PATH="$sandbox/path:/usr/bin:/bin" \
  JAVA_TOOL_OPTIONS="$props" "$work/bootstrap/velmora-native-bootstrap" >"$sandbox/stdout" 2>"$sandbox/stderr" \
  && status=0 || status=$?
out="$sandbox/stdout"
[ "$status" = 0 ] || fail "bootstrap exit status $status"
expect_line "$out" "None of the Javas worked, going to try downloading it"
expect_line "$out" "Finished downloading java to"
expect_line "$out" "All done"
for shot in journey-1-launcher-choice journey-2-installer journey-3-done; do
  [ -s "$shots/$shot.png" ] || fail "no screenshot $shot.png"
done

# The pack is in the official launcher: a profile naming a version whose document is there.
profiles="$home/.minecraft/launcher_profiles.json"
version=$(python3 -c 'import json,sys; p=json.load(open(sys.argv[1]))["profiles"]; print(next(iter(p.values()))["lastVersionId"] if p else "")' "$profiles" 2>/dev/null || true)
if [ -z "$version" ]; then
  fail "no profile in launcher_profiles.json"
else
  [ -s "$home/.minecraft/versions/$version/$version.json" ] || fail "no version document for $version"
  grep -q -- '-javaagent:' "$home/.minecraft/versions/$version/$version.json" "$profiles" \
    || fail "the installation attaches no agent"
fi

# The player starts the game as the official launcher would: the launcher library
# reads the installed version and gives the command line; the game's main class
# is a stand-in. The agent finds the installed subchannel current, runs the pack
# updater, and the game starts.
game_dir="$home/.minecraft"
mkdir -p "$game_dir/versions/1.21.8" "$sandbox/game-classes"
cat > "$sandbox/Parent.java" <<'JAVA'
public class Parent {
    public static void main(String[] args) {
        System.out.print(velmora.testkit.vanilla.ParentVersion.document(args[0]));
    }
}
JAVA
java -cp "$work/kit/classes" "$sandbox/Parent.java" 1.21.8 > "$game_dir/versions/1.21.8/1.21.8.json"
javac -d "$sandbox/game-classes" "$top/installer/src/test/java/standin/Game.java"
python=$("$top/scripts/launcher-lib.sh")
# The updater that a game start may hand over to inherits the game's environment,
# which is how it learns the local world's loader and Prism metadata addresses.
game_props="-Dbrenvo.prismMetaUrl=$base/prism/v1/"
game_props+=" -Dbrenvo.fabricMetaUrls=$base/fabric-meta/1/,$base/fabric-meta/2/,$base/fabric-meta/3/"
start_game() { # N [command-only]: prints the game's exit status; its output in $sandbox/game-N.out
  # (with command-only, sets $command and starts nothing)
  "$python" - "$version" "$game_dir" "$JAVA_HOME/bin/java" "$sandbox/game-classes" > "$sandbox/game-$1.cmd" <<'PY'
import json, sys
import minecraft_launcher_lib as mll
version, root, java, classes = sys.argv[1:5]
options = {"username": "player", "uuid": "0" * 32, "token": "x", "executablePath": java}
command = mll.command.get_minecraft_command(version, root, options)
main = command.index("net.fabricmc.loader.impl.launch.knot.KnotClient")
jvm = command[:main]
jvm[jvm.index("-cp") + 1] = classes
print("\n".join(jvm + ["standin.Game"]))
PY
  mapfile -t command < "$sandbox/game-$1.cmd"
  [ "${2:-}" = command-only ] && return 0
  (cd "$game_dir" && env -u DISPLAY JAVA_TOOL_OPTIONS="$game_props" "${command[@]}" > "$sandbox/game-$1.out" 2>&1) && echo 0 || echo $?
}
rm -f "$game_dir/stand-in-game-ran"
[ "$(start_game 1)" = 0 ] || fail "the first game start failed: $(tail -5 "$sandbox/game-1.out")"
grep -q -- '-javaagent:' "$sandbox/game-1.cmd" || fail "the launcher library's command line has no agent"
[ -f "$game_dir/stand-in-game-ran" ] || fail "the game did not start after the agent"
expect_line "$game_dir/brenvo.log" "Successfully run unsup, handing over control to game"

# The maintainer publishes a newer subchannel, promotes it, and checks the service.
publish="$dist/velmora-publish"
printf 'version=2\n' > "$sandbox/unsup.ini"
"$publish" subchannel --dir "$work/update" --key "$work/key.pem" --name next --mc-version 1.21.8 \
  --loader-version 0.17.2 --update-url "$base/brenvo/" --unsup-config "$sandbox/unsup.ini" >/dev/null \
  || fail "velmora-publish subchannel"
"$publish" promote --dir "$work/update" --name next >/dev/null || fail "velmora-publish promote"
key=$("$publish" public-key --key "$work/key.pem")
"$publish" check "$base/brenvo/" --public-key "$key" > "$sandbox/check" || fail "velmora-publish check: $(grep FAIL "$sandbox/check")"
expect_line "$sandbox/check" 'ok    latest_subchannel: names "next"'

# The next game start hands over to the updater window, whose Update button
# installs the new subchannel; the game does not start.
rm -f "$game_dir/stand-in-game-ran"
start_game 2 command-only
xvfb-run -a bash "$0" --updater "$top" "$shots" "$game_dir" env JAVA_TOOL_OPTIONS="$game_props" "${command[@]}" \
  > "$sandbox/game-2.out" 2>&1 || fail "the second game start or its updater failed: $(tail -5 "$sandbox/game-2.out")"
[ ! -f "$game_dir/stand-in-game-ran" ] || fail "the game started although a newer subchannel exists"
expect_line "$game_dir/brenvo.log" 'Going to run the updater to update from subchannel "stable" to "next"'
for shot in journey-4-updater journey-5-updated; do
  [ -s "$shots/$shot.png" ] || fail "no screenshot $shot.png"
done

# The start after that runs the game on the new subchannel.
[ "$(start_game 3)" = 0 ] || fail "the third game start failed: $(tail -5 "$sandbox/game-3.out")"
[ -f "$game_dir/stand-in-game-ran" ] || fail "the game did not start on the new subchannel"
expect_line "$game_dir/brenvo.log" "Successfully run unsup, handing over control to game"
grep -q '"subchannel":"next"' <(python3 -c 'import base64,sys,re; t=open(sys.argv[1]).read(); [print(base64.b64decode(m).decode()) for m in re.findall(r"-javaagent:[^\n]*?=([A-Za-z0-9+/=]+)", t)]' "$sandbox/game-3.cmd") \
  || fail "the third start's agent configuration does not name subchannel next"

# The player runs the installer again and picks the Prism root this time.
rm -f "$sandbox/stdout" "$sandbox/stderr"
xvfb-run -a bash "$0" --inner "$top" "$shots" journey-prism 2 HOME="$home" TMPDIR="$sandbox/tmp" \
  PATH="$sandbox/path:/usr/bin:/bin" JAVA_TOOL_OPTIONS="$props" "$work/bootstrap/velmora-native-bootstrap" \
  >"$sandbox/stdout" 2>"$sandbox/stderr" && status=0 || status=$?
[ "$status" = 0 ] || fail "bootstrap exit status $status (Prism)"
expect_line "$out" "All done"
for shot in journey-prism-1-launcher-choice journey-prism-1-launcher-list journey-prism-2-installer \
  journey-prism-3-done; do
  [ -s "$shots/$shot.png" ] || fail "no screenshot $shot.png"
done

# The game started as Prism starts the instance: its components and their
# patches give the agent, the game runs in the instance's .minecraft.
patch=$(ls "$home"/.local/share/PrismLauncher/instances/*/patches/velmora.brenvo.json 2>/dev/null | head -1)
if [ -z "$patch" ]; then
  fail "no Prism instance with the pack's patch"
else
  instance=$(dirname "$(dirname "$patch")")
  prism_game_dir="$instance/.minecraft"
  mkdir -p "$prism_game_dir"
  java -cp "$dist/installer.jar" "$top/tests/e2e/lib/PrismGameCommand.java" "$instance" "$JAVA_HOME/bin/java" \
    "$sandbox/game-classes" standin.Game > "$sandbox/game-prism.cmd" 2>"$sandbox/game-prism.err" \
    || fail "Prism would not start the instance: $(cat "$sandbox/game-prism.err")"
  mapfile -t command < "$sandbox/game-prism.cmd"
  grep -qF -- "-javaagent:$instance/libraries/brenvo.jar=" "$sandbox/game-prism.cmd" \
    || fail "the Prism instance attaches no agent from its libraries"
  (cd "$prism_game_dir" && env -u DISPLAY JAVA_TOOL_OPTIONS="$game_props" "${command[@]}" \
    > "$sandbox/game-prism.out" 2>&1) || fail "the Prism game start failed: $(tail -5 "$sandbox/game-prism.out")"
  [ "$(cat "$prism_game_dir/pack-updater-double.log" 2>/dev/null)" = client ] \
    || fail "the pack updater did not run with client in the instance's .minecraft"
  [ -f "$prism_game_dir/stand-in-game-ran" ] || fail "the game did not start from the Prism instance"
  updater_line=$(grep -nF "pack updater test double: client run" "$sandbox/game-prism.out" | cut -d: -f1 | head -1)
  game_line=$(grep -nF "stand-in game: main ran" "$sandbox/game-prism.out" | cut -d: -f1 | head -1)
  [ -n "$updater_line" ] && [ -n "$game_line" ] && [ "$updater_line" -lt "$game_line" ] \
    || fail "the Prism start did not run the pack updater, then the game"
  expect_line "$prism_game_dir/brenvo.log" "Successfully run unsup, handing over control to game"
fi

if ((failures)); then
  echo "--- stdout"; sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -v 'Downloading file\|Ensuring that\|Creating dir\|Picked up' | tail -30
  echo "--- stderr"; grep -v 'Picked up' "$sandbox/stderr" | tail -20
  exit 1
fi
echo "journey: ok (installed $version; game started after the pack updater; subchannel next published, checked, installed by the updater window; the game ran on it; installed into Prism, whose start ran the pack updater, then the game)"
