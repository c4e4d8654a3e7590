#!/usr/bin/env bash
# Prints, one NAME=value a line, the environment of a machine that never built the project,
# kept under DIR: an empty home folder, an empty Maven repository and no pip cache. Java, and so
# Maven, takes the home folder from the password file, not from $HOME, so Maven is pointed at
# both explicitly. Read the lines into an array (`mapfile`) and pass them to `env`: a value may
# hold blanks.
#
#   scripts/fresh-env.sh DIR
set -euo pipefail
dir=${1:?directory for the empty home and Maven repository}
mkdir -p "$dir/home"
printf '%s\n' "HOME=$dir/home" "XDG_CACHE_HOME=$dir/home/.cache" PIP_NO_CACHE_DIR=1 \
  "MAVEN_OPTS=-Duser.home=$dir/home -Dmaven.repo.local=$dir/m2"
