# Sourced by the Makefile's recipes: the JDK 21+ for Maven and javac, Wine's prefix.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JAVA_HOME=$("$here/scripts/find-jdk.sh") || return 1
export JAVA_HOME
export PATH="$JAVA_HOME/bin:$PATH"
# Maven's own libraries call sun.misc.Unsafe, which JDK 24 and later warn about on
# every run; allowing it keeps the build output free of warnings that are not ours.
# (Older JDKs do not know the option, so it is given only where it is wanted.)
if [ "$(sed -n 's/^JAVA_VERSION="\([0-9]*\).*/\1/p' "$JAVA_HOME/release")" -ge 24 ] &&
   [[ " ${MAVEN_OPTS:-} " != *" --sun-misc-unsafe-memory-access="* ]]; then
  export MAVEN_OPTS="${MAVEN_OPTS:+$MAVEN_OPTS }--sun-misc-unsafe-memory-access=allow"
fi
# Maven 3.8's console library writes two colour resets before its first line even in batch
# mode (-B), which leaves escape-code debris in every log; this switches them off.
if [[ " ${MAVEN_OPTS:-} " != *" -Djansi.noreset="* ]]; then
  export MAVEN_OPTS="${MAVEN_OPTS:+$MAVEN_OPTS }-Djansi.noreset=true"
fi
# Archives record the files' modes: one umask for every build, whatever the user's own.
umask 022
export WINEPREFIX="$here/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Debian's Java 17: the runtime that must fail the checker.
export VELMORA_OLD_JAVA="${VELMORA_OLD_JAVA:-/usr/lib/jvm/java-17-openjdk-amd64/bin/java}"
unset here
