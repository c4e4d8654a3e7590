# The local world and the player's machine, for the end-to-end scripts and scripts/run.sh
# (sourced by common.sh).

# start_world DIR: the local world on loopback, stopped when the script exits: the Java
# runtime service (a runtime made in DIR/jre), the loader and Prism metadata, and an update
# service whose files velmora-publish writes anew into DIR/update, signed with
# DIR/update-key.pem (made when it is not there). Sets $base, the world's address.
start_world() {
  local dir=$1
  "$top/scripts/jlink-runtime.sh" "$dir/jre"
  rm -rf "$dir/update"
  "$top/scripts/testkit.sh" start "$dir/kit" -Dvelmora.testkit.runtime.linux="$dir/jre" \
    -Dvelmora.testkit.agentJar="$top/build/dist/installer.jar" -Dvelmora.testkit.updateDir="$dir/update" \
    -Dvelmora.testkit.updateKey="$dir/update-key.pem"
  at_exit "\"\$top/scripts/testkit.sh\" stop '$dir/kit'"
  base="http://127.0.0.1:$(cat "$dir/kit/port")"
}

# make_player_home HOME: an official launcher root and a Prism root in HOME, made empty
# where they are not there yet; what is there is kept.
make_player_home() {
  mkdir -p "$1/.minecraft" "$1/.local/share/PrismLauncher/instances"
  [ -f "$1/.minecraft/launcher_profiles.json" ] ||
    echo '{"profiles":{},"settings":{},"version":3}' > "$1/.minecraft/launcher_profiles.json"
  [ -f "$1/.local/share/PrismLauncher/prismlauncher.cfg" ] ||
    printf 'InstanceDir=instances\n' > "$1/.local/share/PrismLauncher/prismlauncher.cfg"
}

# build_bootstrap DIR [CMAKE_OPTION...]: the native stand-in of the bootstrap, whose runtime
# metadata service is the local world ($base), built in DIR (RelWithDebInfo unless the options
# say otherwise). Sets $bootstrap to it.
build_bootstrap() {
  local dist="$top/build/dist" dir=$1
  shift
  cmake -S "$top/bootstrap" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_RUNTIME_META_BASE="$base" -DVELMORA_CHECKER_JAR="$dist/checker.jar" \
    -DVELMORA_INSTALLER_JAR="$dist/installer.jar" "$@" >/dev/null
  cmake --build "$dir" --target velmora-native-bootstrap >/dev/null
  bootstrap="$dir/velmora-native-bootstrap"
}

# installer_options HOME: the runtime options that point the installer at the local world,
# with HOME as the Java home directory (Java takes it from the password file, not from
# $HOME). The bootstrap passes none, so they travel in JAVA_TOOL_OPTIONS.
installer_options() {
  printf '%s' "-Duser.home=$1 -Dbrenvo.updateUrl=$base/brenvo/ $(service_options)"
}

# service_options: the loader and Prism metadata addresses of the local world, as runtime
# options. A game start passes them on to the updater it may hand over to.
service_options() {
  printf '%s' "-Dbrenvo.prismMetaUrl=$base/prism/v1/ -Dbrenvo.fabricMetaUrls=$base/fabric-meta/1/,$base/fabric-meta/2/,$base/fabric-meta/3/"
}
