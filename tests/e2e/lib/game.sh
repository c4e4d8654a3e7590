# Starting the game as the launchers do, with a stand-in for the game's main class, for
# the end-to-end scripts (sourced by common.sh).

# game_classes DIR: compiles the stand-in game (standin.Game) into DIR.
game_classes() {
  mkdir -p "$1"
  javac -d "$1" "$top/installer/src/test/java/standin/Game.java"
}

# vanilla_parent_version ROOT KIT_CLASSES: the game version the pack's version inherits from,
# as the official launcher keeps it in ROOT/versions; KIT_CLASSES holds the test kit.
vanilla_parent_version() {
  mkdir -p "$1/versions/1.21.8"
  java -cp "$2" "$top/tests/e2e/lib/ParentVersion.java" 1.21.8 > "$1/versions/1.21.8/1.21.8.json"
}

# vanilla_game_command VERSION ROOT CLASSES OUT: the official launcher's command line for
# VERSION in ROOT, as the launcher library gives it, one word a line in OUT; the game's
# main class is the stand-in in CLASSES.
vanilla_game_command() {
  "$(launcher_python)" "$top/tests/e2e/lib/vanilla_command.py" "$1" "$2" "$JAVA_HOME/bin/java" "$3" > "$4"
}

# prism_game_command INSTANCE CLASSES OUT ERR: Prism's command line for the instance, one
# word a line in OUT, read with Prism's own rules (PrismGameCommand.java).
prism_game_command() {
  java -cp "$top/build/dist/installer.jar" "$top/tests/e2e/lib/PrismGameCommand.java" "$1" "$JAVA_HOME/bin/java" \
    "$2" standin.Game > "$3" 2> "$4"
}

# launcher_python: the Python that has the launcher library (installed into build/ once).
launcher_python() {
  [ -n "${launcher_python_path:-}" ] || launcher_python_path=$("$top/scripts/launcher-lib.sh")
  echo "$launcher_python_path"
}

# agent_configurations FILE: the agent configurations in the -javaagent options of a command
# line, decoded, one a line.
agent_configurations() {
  python3 "$top/tests/e2e/lib/agent_configurations.py" "$1"
}
