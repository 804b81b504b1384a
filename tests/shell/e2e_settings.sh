#!/usr/bin/env bash
# End to end: the settings dialog, opened from the tray menu and worked with the keyboard,
# changes the running program: a 5-second interval changes the background by itself, a
# calendar style chosen later is drawn onto the current background at once, and a hot key field
# records the program's own hot key instead of running it.
# Usage: e2e_settings.sh BIN_DIR OUT_DIR
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=$(id -un) SCREEN=1280x1024x24
. "$(dirname "$0")/tray-session.sh"
cp -r "$BIN/calendars" "$PROG/"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
fail() {
  echo "FAIL: $*" >&2
  xwd -root -silent | convert xwd:- "$OUT/e2e-settings-failed.png" 2>/dev/null || true
  cat "$WORK"/log* >&2 2>/dev/null || true
  exit 1
}
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
setting() { grep -a "^  $1 = " "$PROG/$USER/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }

for n in a b c; do convert -size 800x600 xc: +noise Random "$WORK/pics/$n.png"; done
printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  FirstTimeRunning = False\r\n  AutoRun = False\r\nend\r\n' >"$PROG/$USER/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/$USER/folderlist.cfg"

"$PROG/wendelo" >"$WORK/log1" 2>&1 &
APP=$!
PIDS+=($APP)
wait_for '[[ -f $PROG/$USER/bg.bmp ]]' 20 || fail "no start-up change"
sleep 1

# The tray menu: right click on the icon, then "Change Settings", the eighth item from the bottom
# (Exit, About, Help, Screen Resolution, Calendar Style, Background Position, Now Using Folders),
# which items added near the top do not move.
open_settings() {
  local w
  for w in $(xdotool search --class wendelo); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if ((WIDTH <= 64)); then
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
      sleep 1
      xdotool key --delay 100 Up Up Up Up Up Up Up Up Return
      break
    fi
  done
  wait_for '[[ -n $(window "Settings") ]]' 10 || fail "the settings dialog did not open"
  xdotool windowfocus --sync "$(window "Settings")"
  # The dialog fits itself to its texts once shown; keys go in when its size holds still.
  local before=""
  wait_for 'now=$(xdotool getwindowgeometry "$(window "Settings")"); [[ $now == "$before" ]] || { before=$now; false; }' 10
  sleep 0.5
}
changed_since() { ! cmp -s "$PROG/$USER/bg.bmp" "$1"; }

# Options page: change at regular intervals, 0 minutes 5 seconds, OK.
cp "$PROG/$USER/bg.bmp" "$WORK/before-interval.bmp"
open_settings
# (Tab reaches the first changer item; arrows move the focus, the space bar chooses.)
xdotool key --delay 150 Right Tab Down Down space Tab ctrl+a 0 Tab ctrl+a 5 Return
wait_for '[[ -z $(window "Settings") ]]' 10 || fail "OK did not close the dialog"
wait_for 'changed_since $WORK/before-interval.bmp' 20 || fail "the interval changed nothing"

# Calendar page: the first style, OK; the current background gets the calendar at once. The
# timer is set back to start-up changes first, so only the calendar can change the picture.
open_settings
xdotool key --delay 150 Right Tab Down space Return
wait_for '[[ -z $(window "Settings") ]]' 10 || fail "OK did not close the dialog"
sleep 1
cp "$PROG/$USER/bg.bmp" "$WORK/before-calendar.bmp"
open_settings
xdotool key --delay 150 Right Right Right Tab Down Return
wait_for '[[ -z $(window "Settings") ]]' 10 || fail "OK did not close the dialog"
wait_for 'changed_since $WORK/before-calendar.bmp' 10 || fail "the calendar style changed nothing"
xwd -root -silent | convert xwd:- "$OUT/settings-applied.png" 2>/dev/null || true

# Hotkeys page: the program's own clear key (Alt+F11), typed into the change key's field, is
# recorded there instead of clearing the background; the clear key is then emptied. Once the
# dialog is gone the keys are the program's again: Alt+F11 now changes the background.
open_settings
xdotool key --delay 150 Right Right Right Right Tab alt+F11 Tab space Return
wait_for '[[ -z $(window "Settings") ]]' 10 || fail "OK did not close the dialog"
[[ $(setting HotChangeBG) == 32890 ]] || fail "the field did not record Alt+F11: HotChangeBG is $(setting HotChangeBG)"
[[ $(setting HotClearBG) == 0 ]] || fail "HotClearBG is $(setting HotClearBG)"
sleep 1
cp "$PROG/$USER/bg.bmp" "$WORK/before-hotkey.bmp"
xdotool key alt+F11
wait_for 'changed_since $WORK/before-hotkey.bmp' 10 || fail "Alt+F11 did not change the background"

kill -TERM "$APP"
wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "SIGTERM did not end the program"
[[ $(setting BGChanger) == chgOnStart ]] || fail "BGChanger is $(setting BGChanger)"
[[ $(setting TimeInterval) == 5 ]] || fail "TimeInterval is $(setting TimeInterval)"
[[ -n $(setting CalStyle) ]] || fail "no calendar style stored"
echo "e2e settings: passed"
