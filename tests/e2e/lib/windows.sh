# Windows driven as a person would, for the end-to-end scripts and scripts/run.sh (sourced
# by common.sh): the window driver (testkit/.../windows/WindowScript) is loaded into the JVM
# that shows them through JAVA_TOOL_OPTIONS and plays a script of steps there. Its report
# says how far it got.

# window_steps NAME JVM SCREENSHOTS: reads the steps from standard input into a steps file
# for the JVM whose command line holds JVM; the report is NAME.report beside it, screenshots
# go to SCREENSHOTS. Sets $steps and $report, and $driver_option, the option that loads the
# driver with these steps.
window_steps() {
  local name=$1 jvm=$2 shots=$3 dir="$top/build/window-driver"
  "$top/scripts/window-driver.sh" "$dir" >/dev/null
  mkdir -p "$dir/steps"
  steps="$dir/steps/$name.steps"
  report="$dir/steps/$name.report"
  rm -f "$report"
  { printf 'jvm %s\nreport %s\nscreenshots %s\n' "$jvm" "$report" "$shots"; cat; } > "$steps"
  driver_option="-javaagent:$dir/window-driver.jar=$steps"
}

# steps_done: the driver went through all the steps of $report.
steps_done() { [ "$(tail -n 1 "$report" 2>/dev/null)" = done ]; }

# steps_ended: the driver is through, one way or the other.
steps_ended() { grep -qE '^(done|failed|ended)' "$report" 2>/dev/null; }

# steps_outcome: the report's last line, for messages.
steps_outcome() { tail -n 1 "$report" 2>/dev/null || echo "no report at $report"; }

# steps_pid: the process id of the JVM the driver ran in.
steps_pid() { sed -n 's/^started //p' "$report" 2>/dev/null | head -n 1; }

# installer_steps NAME ENTRY: the steps of a person installing with the installer's windows:
# the launcher choice takes ENTRY (some text of it), Install is pressed, the done box is
# dismissed. Screenshots NAME-1-launcher-choice, -1-launcher-chosen, -2-installer, -3-done.
installer_steps() {
  cat <<STEPS
window LauncherSelectionDialog
screenshot $1-1-launcher-choice
choose "$2"
screenshot $1-1-launcher-chosen
click Select
window InstallerForm
screenshot $1-2-installer
click Install
message-box
expect "The modpack has been installed."
screenshot $1-3-done
click OK
STEPS
}
