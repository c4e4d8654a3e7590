# Shared by the end-to-end scripts that run Windows programs under Wine, after
# lib/common.sh: paths as Windows sees them, batch files that set a Windows
# environment, and the windows of a Windows Java on $DISPLAY.

# winpath PATH: a Unix path as Wine sees it (drive Z:).
winpath() { echo "Z:${1//\//\\}"; }

# write_bat FILE LINE...: a batch file of these lines for Wine's cmd, which
# reads it in the console's OEM code page (437 here): the lines may hold any
# letter of that code page, such as those of "Zoë Ångström".
write_bat() {
  local file=$1
  shift
  { echo "@echo off"; printf '%s\n' "$@"; echo "exit /b %ERRORLEVEL%"; } | sed 's/$/\r/' |
    iconv -f UTF-8 -t CP437 >"$file"
}

# run_bat FILE: runs the batch file under Wine; its exit status is the script's.
run_bat() { wine cmd /c "$(winpath "$1")"; }

# The shown top-level windows of Windows Java processes on $DISPLAY, one per
# line as "ID W H X Y", largest first; the toolkit's tiny helper windows and
# the hidden windows Wine keeps for closed dialogs left out.
java_windows() {
  local id
  for id in $(timeout 10 xdotool search --onlyvisible --class '^javaw?\.exe$' 2>/dev/null); do
    timeout 10 xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '/Absolute upper-left X/ { x = $NF }
      /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
      END { if (w >= 100 && h >= 40) print id, w, h, x, y, w * h }'
  done | sort -k6,6nr | cut -d' ' -f1-5
}

# painted W H X Y: true once that area of the screen shows more than a blank
# (black) area. Cut from a picture of the whole screen: a picture of one Wine
# window can block the X server for good.
painted() {
  local mean
  mean=$(timeout 20 import -window root -crop "$1x$2+$3+$4" +repage png:- 2>/dev/null |
    convert - -format '%[fx:mean]' info: 2>/dev/null) || return 1
  awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.2) }'
}

# wait_java_window MIN_HEIGHT [NOT_ID] [TRIES]: waits (TRIES times 0.2 s, default
# 600) for a painted Windows Java window at least MIN_HEIGHT high other than
# NOT_ID and prints it as "ID W H X Y".
wait_java_window() {
  local min=$1 not=${2:-none} tries=${3:-600} id w h x y
  for _ in $(seq "$tries"); do
    while read -r id w h x y; do
      if [ "$id" != "$not" ] && [ "$h" -ge "$min" ] && painted "$w" "$h" "$x" "$y"; then
        sleep 0.5
        echo "$id $w $h $x $y"
        return 0
      fi
    done < <(java_windows)
    sleep 0.2
  done
  return 1
}

# wait_gone ID [TRIES]: waits (TRIES times 0.2 s, default 150) until window ID is no longer shown.
wait_gone() {
  for _ in $(seq "${2:-150}"); do
    java_windows | grep -q "^$1 " || return 0
    sleep 0.2
  done
  return 1
}

# click X Y: a left click on $DISPLAY, as a person would.
click() { xdotool mousemove "$1" "$2" sleep 0.2 click 1 sleep 0.5; }

# press KEY...: keys typed on $DISPLAY (xdotool's names: Down, Tab, space, Return, ctrl+a).
press() { xdotool key --delay 150 "$@"; sleep 0.5; }

# type_text TEXT: TEXT typed on $DISPLAY.
type_text() { xdotool type --delay 80 "$1"; sleep 0.5; }

# shot NAME: a screenshot of the whole display as $shots/NAME.png.
shot() { timeout 20 import -window root "$shots/$1.png"; }
