# The helpers of tests/e2e/windows.sh (sourced by it after lib/common.sh and
# lib/wine.sh): timed legs, and a person at the windows of the Windows JVM.
# They read the script's $work, $shots and $sandbox when called.

# leg_begin NAME / leg_end: the leg's wall time is added to $work/leg-times.
# wanted NAME: the leg is one of $legs.
leg_started=0
leg_name=
leg_begin() { leg_name=$1; leg_started=$(date +%s.%N); echo "--- $1"; }
leg_end() { awk -v a="$leg_started" -v b="$(date +%s.%N)" -v n="$leg_name" 'BEGIN { printf "%s %.1f\n", n, b - a }' >>"$work/leg-times"; }
wanted() { [[ " $legs " == *" $1 "* ]]; }

# strip_log FILE: the log without carriage returns and colour codes.
strip_log() { tr -d '\r' <"$1" | sed 's/\x1b\[[0-9;]*m//g'; }

# The window driver (scripts/window-driver.sh) plays a person at the windows
# inside the Windows JVM: loaded through JAVA_TOOL_OPTIONS, so into the JVMs
# the .exe or the agent start too, acting only in the one whose command line
# holds the script's "jvm" word. Every path it reads is in Windows form.
driver_jar=$("$top/scripts/window-driver.sh" "$top/build/window-driver")
driver_option=
# driven NAME JVM: reads steps from standard input for the JVM whose command line
# holds JVM; sets $report and $driver_option, which user_env adds to JAVA_TOOL_OPTIONS.
driven() {
  local steps="$work/steps/$1.steps"
  report="$work/steps/$1.report"
  mkdir -p "$work/steps"
  rm -f "$report"
  { printf 'jvm %s\nreport "%s"\nscreenshots "%s"\nlimit 180\n' "$2" "$(winpath "$report")" "$(winpath "$shots")"; cat; } >"$steps"
  driver_option="-javaagent:$(winpath "$driver_jar")=$(winpath "$steps")"
}
# wine_steps_done NAME: the driver went through every step (else a failure naming how far it got).
wine_steps_done() {
  [ "$(tail -n 1 "$report" 2>/dev/null)" = done ] || fail "$1: the person at the windows: $(tail -n 1 "$report" 2>/dev/null || echo 'no report')"
}

# wine_installer_steps PREFIX CHOICE: a person at the installer's windows, screenshots
# windows-PREFIX-*: the launcher choice takes CHOICE (some text of its entry; none
# when no choice shows), Install, the done box. With SETTINGS_NAME, Settings
# first gets that text added to the profile name; QUESTION=ok|cancel answers
# the launcher-open question.
wine_installer_steps() {
  local p="windows-$1"
  if [ "$2" != none ]; then
    printf '%s\n' "window LauncherSelectionDialog" "screenshot $p-1-launcher-choice" "choose \"$2\"" \
      "screenshot $p-1-launcher-chosen" "click Select"
  fi
  printf '%s\n' "window InstallerForm" "screenshot $p-2-installer"
  if [ -n "${SETTINGS_NAME:-}" ]; then
    printf '%s\n' "click Settings" "window SettingsDialog" "type \"$SETTINGS_NAME\"" "screenshot $p-2-settings" \
      "click OK" "window InstallerForm"
  fi
  echo "click Install"
  if [ -n "${QUESTION:-}" ]; then
    printf '%s\n' "message-box" "expect \"seems to be open\"" "screenshot $p-3-question"
    if [ "$QUESTION" = cancel ]; then echo "click Cancel"; return; fi
    echo "click OK"
  fi
  printf '%s\n' "message-box" "expect \"The modpack has been installed.\"" "screenshot $p-4-done" "click OK"
}

# run_driven BAT OUT NAME: runs the batch file, bounded; its status is in $status.
run_driven() {
  timeout 900 bash -c 'source "$1"; run_bat "$2"' _ "$top/tests/e2e/lib/wine.sh" "$1" >"$2" 2>&1 && status=0 || status=$?
  wine_steps_done "$3"
}
