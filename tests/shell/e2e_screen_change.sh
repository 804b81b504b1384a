#!/usr/bin/env bash
# End to end: the screen takes another size under the running program, once from its own Screen
# Resolution menu (confirmed in its question) and once with xrandr. Each time the root window must
# show the current picture composed afresh for the new size, and the change count must stay.
# Usage: e2e_screen_change.sh BIN_DIR OUT_DIR
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=e2e SCREEN=1280x1024x24
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
fail() { echo "FAIL: $*" >&2; [[ -f $WORK/log ]] && cat "$WORK/log" >&2; exit 1; }

# Two more modes for the virtual screen; Xvfb starts with one.
xrandr --newmode 800x640 40 800 840 968 1056 640 641 645 666
xrandr --addmode screen 800x640
xrandr --newmode 1024x768 64 1024 1080 1184 1344 768 771 777 806
xrandr --addmode screen 1024x768

convert -size 1600x1000 gradient:red-yellow "$WORK/pics/a.png"
printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  AutoRun = False\r\nend\r\n' >"$PROG/e2e/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/e2e/folderlist.cfg"
setting() { grep -a "^  $1 = " "$PROG/e2e/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }
root_size() { xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# The root window below the tray panel, pixel by pixel, against a fresh composition of the
# picture for a desktop of SIZE.
root_is_fresh() {
  local size=$1
  [[ $(root_size) == "$size" ]] || return 1
  "$BIN/wendelo-compose" "$WORK/pics/a.png" "$WORK/fresh.bmp" --desktop "$size" >/dev/null 2>&1 || return 1
  local w=${size%x*} h=${size#*x}
  xwd -root -silent -out "$WORK/root.xwd" &&
    same_pixels "$WORK/root.xwd" "${w}x$((h - 100))+0+100" "$WORK/fresh.bmp" "${w}x$((h - 100))+0+100"
}

"$PROG/wendelo" >"$WORK/log" 2>&1 &
PIDS+=($!)
wait_for 'root_is_fresh 1280x1024' 20 || fail "start-up change did not reach the root window"
[[ $(setting ChangeCount) == 1 ]] || sleep 1

# The Screen Resolution menu, the tenth item of the tray menu. It lists the modes of the
# screen's shape from the largest: 1280x1024, then 800x640.
for w in $(xdotool search --class wendelo); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if ((WIDTH <= 64)); then
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    sleep 1
    xdotool key --delay 100 Up Up Up Up Right Down
    sleep 0.5
    xwd -root -silent | convert xwd:- "$OUT/screen-menu.png" 2>/dev/null || true
    xdotool key Return
    break
  fi
done
# The new mode is kept only when the user says so (Yes, by its mnemonic).
wait_for '[[ -n $(xdotool search --onlyvisible --name "Question" 2>/dev/null) ]]' 10 ||
  fail "no question whether to keep the new mode"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "Question" | head -n1)"
xdotool key y
wait_for 'root_is_fresh 800x640' 20 || fail "after the menu's mode switch the root is not the picture composed for 800x640 (root $(root_size))"

xrandr --output screen --mode 1024x768
wait_for 'root_is_fresh 1024x768' 20 || fail "after xrandr the root is not the picture composed for 1024x768 (root $(root_size))"

# Neither new composition was a change.
kill -TERM "${PIDS[-1]}"
wait_for '! kill -0 ${PIDS[-1]} 2>/dev/null' 20 || fail "SIGTERM did not end the program"
[[ $(setting ChangeCount) == 1 ]] || fail "ChangeCount is $(setting ChangeCount), not 1"
echo "ok: the root follows the screen's size"
