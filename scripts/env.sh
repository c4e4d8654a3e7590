# Sourced by the Makefile's recipes: the JDK 21+ for Maven and javac, Wine's prefix.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JAVA_HOME=$("$here/scripts/find-jdk.sh") || return 1
export JAVA_HOME
export PATH="$JAVA_HOME/bin:$PATH"
export WINEPREFIX="$here/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Debian's Java 17: the runtime that must fail the checker.
export VELMORA_OLD_JAVA="${VELMORA_OLD_JAVA:-/usr/lib/jvm/java-17-openjdk-amd64/bin/java}"
unset here
