# Sourced by scripts that drive the installer's windows on $DISPLAY (under
# xvfb-run). Needs $boot, the pid of the process tree that shows them.

# The largest top-level window of the installer on $DISPLAY as "W H X Y", or nothing.
app_window() {
  xwininfo -root -tree 2>/dev/null | awk '/^     0x/ && /"brenvo-app-App"/ {
    split($(NF-1), a, /[x+]/); if (a[1] * a[2] > best) { best = a[1] * a[2]; g = a[1] " " a[2] " " a[3] " " a[4] } }
    END { if (best) print g }' | awk '$1 >= 200 && $2 >= 50'
}

# wait_window MIN_HEIGHT: waits until the installer shows a window at least
# MIN_HEIGHT high and prints it as "W H X Y"; fails when $boot ends first.
wait_window() {
  local min=$1 w h x y
  for _ in $(seq 900); do
    kill -0 "$boot" 2>/dev/null || return 1
    read -r w h x y < <(app_window) || true
    if [ -n "${h:-}" ] && [ "$h" -ge "$min" ]; then
      sleep 2 # let it paint
      echo "$w $h $x $y"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# open_launcher_list W H X Y: in the launcher choice W x H at X,Y, opens the
# list under the prompt.
open_launcher_list() {
  java "$top/scripts/x-click.java" $(($3 + $1 / 2)) $(($4 + 42))
}

# pick_launcher N W H X Y: in the opened list, takes entry N (1 is the first,
# the official launcher; the list's rows are 17 pixels high) and presses Select.
pick_launcher() {
  java "$top/scripts/x-click.java" $(($4 + $2 / 2)) $(($5 + 64 + ($1 - 1) * 17)) \
    $(($4 + $2 - 45)) $(($5 + $3 - 20))
}

# choose_first_launcher W H X Y: in the launcher choice, opens the list under
# the prompt, takes its first entry (the official launcher) and presses Select.
choose_first_launcher() {
  open_launcher_list "$@"
  pick_launcher 1 "$@"
}
