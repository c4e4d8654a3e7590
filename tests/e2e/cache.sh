#!/usr/bin/env bash
# A publish behind a cache. The update directory is served through Debian's varnish, as behind
# a content delivery network whose objects expire one by one (signatures after
# CACHE_SIGNATURE_TTL seconds, documents after CACHE_DOCUMENT_TTL). Unattended installs with an
# installer that carries the deployment's key, and game starts with the agent, run one after the
# other in two loops while the maintainer publishes a new agent archive and a new subchannel with
# velmora-publish. None may fail, although the cache serves a descriptor from before the publish
# beside a signature from after it; every install and game start that begins once the cache's
# lifetime has passed takes the new subchannel.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$top/tests/e2e/lib/edge-cache.sh"
dist="$top/build/dist"
work="$top/build/e2e-cache"
publish="$dist/velmora-publish"
signature_ttl=${CACHE_SIGNATURE_TTL:-6}
document_ttl=${CACHE_DOCUMENT_TTL:-40}
# How long the loops go on after the new subchannel must have arrived.
after_lifetime=12

# The world, the cache in front of it, and a service that names the cache as its address (the
# subchannel "stable", promoted), as a deployment behind a content delivery network is set up.
prepare() {
  mkdir -p "$work"
  rm -f "$work/update-key.pem"
  start_world "$work"
  make_sandbox cache
  start_edge_cache "$sandbox/varnish" "${base##*:}" "$signature_ttl" "$document_ttl"
  updates="$cache_base/brenvo/"
  key=$("$publish" public-key --key "$work/update-key.pem")
  publish_subchannel stable --replace
  "$publish" promote --dir "$work/update" --name stable --public-key "$key" > /dev/null
  keyed_installer "$sandbox/installer.jar"
  game_classes "$sandbox/game-classes"
  mkdir -p "$sandbox/installs" "$sandbox/games"
}

# publish_subchannel NAME [OPTION...]: velmora-publish subchannel NAME, served through the cache.
publish_subchannel() {
  local name=$1
  shift
  printf 'version=%s\n' "$name" > "$sandbox/unsup-$name.ini"
  "$publish" subchannel --dir "$work/update" --key "$work/update-key.pem" --name "$name" --mc-version 1.21.8 \
    --loader-version 0.17.2 --update-url "$updates" --unsup-config "$sandbox/unsup-$name.ini" "$@" > /dev/null
}

# keyed_installer OUT: the installer archive as a release build with the deployment's settings
# carries it: its preset configuration names the cache's address and the deployment's key.
keyed_installer() {
  local out=$1 parts="$sandbox/keyed"
  mkdir -p "$parts"
  cp "$dist/installer.jar" "$out"
  unzip -p "$out" default_agent_config.json | python3 -c '
import json, sys
config = json.load(sys.stdin)
config.update(updateUriPrefix=sys.argv[1], publicKey=sys.argv[2])
print(json.dumps(config, separators=(",", ":")), end="")' "$updates" "$key" > "$parts/default_agent_config.json"
  (cd "$parts" && zip -q "$out" default_agent_config.json)
}

# now: seconds since the epoch, with fractions (always a "." before them, unlike $EPOCHREALTIME).
now() { date +%s.%N; }

# install HOME: an unattended install into a new official launcher root in HOME. Prints the
# subchannel installed, or FAILED.
install() {
  local home=$1 status
  mkdir -p "$home/.minecraft"
  echo '{"profiles":{},"settings":{},"version":3}' > "$home/.minecraft/launcher_profiles.json"
  run_bounded 180 env -u DISPLAY java "-Duser.home=$home" $(service_options) -jar "$sandbox/installer.jar" \
    --install --launcher "VANILLA=$home/.minecraft" --yes > "$home/out" 2> "$home/err" && status=0 || status=$?
  if [ "$status" != 0 ] || ! grep -qF "The modpack has been installed." "$home/out"; then
    echo FAILED
    return
  fi
  agent_configurations <(cat "$home"/.minecraft/versions/*/*.json) |
    python3 -c 'import json, sys; print(json.loads(sys.stdin.readline())["subchannel"])' || echo FAILED
}

# agent_option HOME: the -javaagent option the installation in HOME attaches to the game.
agent_option() {
  grep -ohE -- '-javaagent:[^"]+' "$1"/.minecraft/versions/*/*.json | head -1
}

# game_start DIR: the game started with the agent of the first installation, in DIR. Prints
# "game" (the pack updater ran, then the game), "updater NAME" (handed over to the updater for
# subchannel NAME) or FAILED.
game_start() {
  local dir=$1
  mkdir -p "$dir"
  # The updater a hand-over starts finds no display and ends; what it does is not this test's.
  (cd "$dir" && run_bounded 120 env -u DISPLAY JAVA_TOOL_OPTIONS="-Djava.awt.headless=true $(service_options)" \
    java "$game_agent" -cp "$sandbox/game-classes" standin.Game > "$dir/out" 2>&1) || true
  if grep -qF "Successfully run unsup, handing over control to game" "$dir/brenvo.log" 2>/dev/null &&
    [ -f "$dir/stand-in-game-ran" ]; then
    echo game
  elif grep -qF 'Going to run the updater to update from subchannel stable to ' "$dir/brenvo.log" 2>/dev/null; then
    echo "updater $(sed -n 's/.*to update from subchannel stable to \([^ ]*\).*/\1/p' "$dir/brenvo.log")"
  else
    echo FAILED
  fi
}

# loop KIND: installs or game starts one after the other until $sandbox/stop exists; one line
# per run in $sandbox/KIND.runs: number, start and end time, outcome.
loop() {
  local kind=$1 n=0 start outcome
  while [ ! -e "$sandbox/stop" ]; do
    n=$((n + 1))
    start=$(now)
    if [ "$kind" = installs ]; then
      outcome=$(install "$sandbox/installs/$n") || outcome=FAILED
    else
      outcome=$(game_start "$sandbox/games/$n") || outcome=FAILED
    fi
    echo "$n $start $(now) $outcome" >> "$sandbox/$kind.runs"
  done
}

# The publish, timed so that the cache has just fetched the agent descriptor: it then serves
# the old descriptor for a document lifetime, while its signature expires sooner, so for some
# seconds the cache pairs the old descriptor with the new signature.
publish_while_running() {
  poll $((document_ttl + 5)) "the cache to fetch latest_brenvo.json anew" \
    eval '[ "$(cached_age "$updates/latest_brenvo.json")" -le 1 ]'
  published=$(now)
  cp "$dist/installer.jar" "$sandbox/new-agent.jar"
  echo "a new build" > "$sandbox/new-build.txt"
  (cd "$sandbox" && zip -q new-agent.jar new-build.txt)
  "$publish" agent --dir "$work/update" --key "$work/update-key.pem" --archive "$sandbox/new-agent.jar" \
    --public-key "$key" > /dev/null || fail "velmora-publish agent"
  publish_subchannel next || fail "velmora-publish subchannel next"
  "$publish" promote --dir "$work/update" --name next --public-key "$key" > /dev/null ||
    fail "velmora-publish promote next"
}

# Every run ended well; every run that began once the cache's lifetime after the publish had
# passed took the new subchannel; and the cache did pair a document with a wrong signature.
check_runs() {
  local arrived kind n start end outcome late=0
  # The cache may have fetched latest_subchannel just before the publish; a second for its clock.
  arrived=$(python3 -c "print($published + $document_ttl + 1)")
  for kind in installs games; do
    while read -r n start end outcome; do
      python3 -c "print('  $kind run $n: %+.1f s to %+.1f s after the publish: $outcome' % ($start - $published, $end - $published))"
      case $outcome in
        FAILED)
          fail "$kind run $n (started $(python3 -c "print(round($start - $published, 1))") s after the publish) failed:"
          for log in err brenvo.log; do
            [ ! -f "$sandbox/$kind/$n/$log" ] || grep -v '^\s*at \|Picked up' "$sandbox/$kind/$n/$log" | tail -n 6 >&2 || true
          done
          ;;
        *)
          if python3 -c "import sys; sys.exit(0 if $start > $arrived else 1)"; then
            late=$((late + 1))
            case "$kind $outcome" in
              "installs next" | "games updater next") ;;
              *) fail "$kind run $n began $(python3 -c "print(round($start - $published, 1))") s after the publish, past the cache's lifetime, and got: $outcome" ;;
            esac
          fi
          ;;
      esac
    done < "$sandbox/$kind.runs"
  done
  [ "$late" -gt 0 ] || fail "no run began after the cache's lifetime"
  grep -lF "does not match it; asking the service itself" "$sandbox"/installs/*/err > "$sandbox/refetched" || true
  [ -s "$sandbox/refetched" ] ||
    fail "no install met a document beside a signature from the other side of the publish"
  echo "cache: $(wc -l < "$sandbox/installs.runs") installs, $(wc -l < "$sandbox/games.runs") game starts;" \
    "$(wc -l < "$sandbox/refetched") installs met a mismatched pair and fetched it again past the cache"
}

prepare
[ "$(install "$sandbox/player")" = stable ] || { fail "the first install failed: $(tail -5 "$sandbox/player/err")"; exit 1; }
game_agent=$(agent_option "$sandbox/player")
loop installs &
installs_loop=$!
loop games &
games_loop=$!
at_exit "touch '$sandbox/stop'; wait $installs_loop $games_loop"
publish_while_running
sleep "$((document_ttl + after_lifetime))"
touch "$sandbox/stop"
wait "$installs_loop" "$games_loop"
check_runs
if [ "$failures" -gt 0 ]; then
  echo "cache: $failures failure(s)" >&2
  exit 1
fi
echo "cache: ok (a publish behind a cache: no install or game start failed; the new subchannel arrived within the cache's lifetime)"
