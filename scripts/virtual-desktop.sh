#!/usr/bin/env bash
# Shows Wendelo on a virtual desktop: a private Xvfb display with a window manager (openbox) and
# a tray host (trayer), a temporary copy of the program that changes the background once at
# start-up from two pictures made here, then a screenshot of that desktop with the tray menu
# open. Stops everything it started and removes the copy; nothing of the user's own settings is
# read or written.
# Usage: scripts/virtual-desktop.sh BIN_DIR SCREENSHOT.png
set -euo pipefail
BIN=$1
OUT=$2
W=1280 H=800
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  # The program first, so that it ends through its normal road while its display still exists.
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "virtual desktop: $*" >&2
  cat "$WORK/log" >&2 2>/dev/null || true
  exit 1
}
. "$(dirname "$0")/wait-for.sh"
for tool in Xvfb openbox trayer xdotool xwd convert xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh virtual installs it)"
done
[[ -x $BIN/wendelo ]] || fail "no program at $BIN/wendelo"

# A temporary copy with its program files; its data folder is named after the account.
PROG=$WORK/prog
DATA=$PROG/$(id -un)
mkdir -p "$DATA" "$WORK/pics" "$WORK/home/.config" "$WORK/run"
chmod 700 "$WORK/run"
cp "$BIN/wendelo" "$PROG/"
for d in languages calendars manual; do [[ -d $BIN/$d ]] && cp -r "$BIN/$d" "$PROG/"; done
convert -size "${W}x$H" radial-gradient:'#8ec5fc'-'#1d3b6a' "$WORK/pics/1-evening.png"
convert -size "${W}x$H" gradient:'#fbd786'-'#c6426e' "$WORK/pics/2-dawn.png"
cal=$(find "$PROG/calendars" -name '*.cal' -printf '%f\n' 2>/dev/null | sort | head -n1)
printf 'object TSettings\n  BGChanger = chgOnStart\n  FirstTimeRunning = False\n  SkipSize = 0\n  AutoRun = False\n  CalStyle = %s\nend\n' \
  "'${cal%.cal}'" >"$DATA/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\n' "$WORK/pics" >"$DATA/folderlist.cfg"

# The server picks a free display number itself, so sessions side by side never share one.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 "${W}x${H}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
PIDS+=($!)
exec 3>&-
wait_for '[[ -s $WORK/display ]]' 10 || fail "Xvfb did not start"
DISPLAY=":$(head -n1 "$WORK/display")"
export DISPLAY
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_RUNTIME_DIR=$WORK/run
export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="wendelo.notice.debug=true"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
echo "Virtual display $DISPLAY: openbox, trayer and Wendelo"
wait_for 'xdpyinfo >/dev/null 2>&1' 10 || fail "Xvfb did not start"
openbox --sm-disable >/dev/null 2>&1 &
PIDS+=($!)
trayer --edge bottom --align right --widthtype percent --width 100 --height 32 --transparent true --alpha 0 \
  --tint 0x303030 --SetDockType true >/dev/null 2>&1 &
PIDS+=($!)

"$PROG/wendelo" >"$WORK/log" 2>&1 &
APP=$!
PIDS=("$APP" "${PIDS[@]}")
wait_for '[[ -s $DATA/bg.bmp ]]' 30 || fail "the background did not change"
icon=
find_icon() {
  local w
  for w in $(xdotool search --onlyvisible --class wendelo 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if ((WIDTH <= 64)); then icon=$w; return 0; fi
  done
  return 1
}
wait_for find_icon 20 || fail "no tray icon appeared"
echo "Background changed; opening the tray menu"
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
menu_open() { # a second visible window of the program, larger than the icon: the menu
  local w
  for w in $(xdotool search --onlyvisible --class wendelo 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((WIDTH > 64)) && return 0
  done
  return 1
}
wait_for menu_open 10 || fail "the tray menu did not open"
sleep 0.5 # the menu's first paint
mkdir -p "$(dirname "$OUT")"
xwd -root -silent | convert xwd:- "$OUT" || fail "no screenshot"
xdotool key Escape
echo "Screenshot: $OUT"
