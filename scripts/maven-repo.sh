#!/usr/bin/env bash
# Prints the folder Maven keeps its local repository in for a build in this
# clone, as Maven itself decides it: -Dmaven.repo.local from the project's
# .mvn/maven.config (command-line words win over MAVEN_OPTS), else from
# MAVEN_OPTS, else <localRepository> of the user's settings.xml, else
# .m2/repository under the home folder. Java takes the home folder from the
# password file, not from $HOME (MAVEN_OPTS may give -Duser.home), so an empty
# $HOME alone does not move it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# option_value NAME TEXT: the value of the last -DNAME=value word of TEXT.
option_value() { grep -o -- "-D$1=[^ ]*" <<<"$2" | tail -n 1 | cut -d= -f2- || true; }

config=""
[ -f "$top/.mvn/maven.config" ] && config=$(tr '\n' ' ' <"$top/.mvn/maven.config")
repo=$(option_value maven.repo.local "$config")
[ -n "$repo" ] || repo=$(option_value maven.repo.local "${MAVEN_OPTS:-}")
if [ -z "$repo" ]; then
  home=$(option_value user.home "${MAVEN_OPTS:-}")
  [ -n "$home" ] || home=$(getent passwd "$(id -u)" | cut -d: -f6)
  settings="$home/.m2/settings.xml"
  [ -f "$settings" ] && repo=$(sed -n 's:.*<localRepository>\(.*\)</localRepository>.*:\1:p' "$settings" | head -n 1)
  [ -n "$repo" ] || repo="$home/.m2/repository"
fi
# Maven reads a relative folder from the project's top, where make runs it.
case $repo in /*) ;; *) repo="$top/$repo" ;; esac
echo "$repo"
