#!/usr/bin/env bash
# End to end: the built program under Xvfb with a real tray host (trayer), in a temporary home.
# Usage: e2e_tray.sh BIN_DIR OUT_DIR
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=e2e SCREEN=1280x1024x24
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
fail() { echo "FAIL: $*" >&2; [[ -f $WORK/log1 ]] && cat "$WORK/log1" >&2; exit 1; }

# Pictures and settings that change at start-up.
convert -size 1280x1024 gradient:red-yellow "$WORK/pics/a.png"
convert -size 1280x1024 gradient:blue-green "$WORK/pics/b.png"
printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  AutoRun = False\r\nend\r\n' >"$PROG/e2e/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/e2e/folderlist.cfg"

root_matches() { # the root window below the tray panel, pixel by pixel against bg.bmp
  xwd -root -silent | convert xwd:- -crop 1280x900+0+100 +repage "$WORK/root.png" 2>/dev/null
  convert "$PROG/e2e/bg.bmp" -crop 1280x900+0+100 +repage "$WORK/bg.png" 2>/dev/null
  [[ $(compare -metric AE "$WORK/root.png" "$WORK/bg.png" null: 2>&1 || true) == 0 ]]
}
setting() { grep -a "^  $1 = " "$PROG/e2e/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }

"$PROG/wendelo" >"$WORK/log1" 2>&1 &
APP=$!
PIDS+=($APP)
wait_for '[[ -f $PROG/e2e/bg.bmp ]] && root_matches' 20 || fail "start-up change did not reach the root window"
cp "$PROG/e2e/bg.bmp" "$WORK/first.bmp"

# The change hot key (Alt+F10 by default) changes it again.
xdotool key alt+F10
wait_for '! cmp -s $PROG/e2e/bg.bmp $WORK/first.bmp && root_matches' 20 || fail "hot key did not change the wallpaper"

# The tray menu, opened with a right click on the icon, kept as a screenshot.
for w in $(xdotool search --class wendelo); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if ((WIDTH <= 64)); then
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    sleep 1
    xwd -root -silent | convert xwd:- "$OUT/tray-menu.png" 2>/dev/null || true
    xdotool key Escape
    break
  fi
done

# A second copy tells the first and ends with code 0.
timeout 20 "$PROG/wendelo" >"$WORK/log2" 2>&1 || fail "second copy did not exit 0"
wait_for 'grep -q "notice 70" $WORK/log1' 10 || fail "first copy showed no running balloon"

# SIGTERM takes the normal road: the settings hold the two changes.
kill -TERM "$APP"
wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "SIGTERM did not end the program"
[[ $(setting ChangeCount) == 2 ]] || fail "ChangeCount is $(setting ChangeCount), not 2"
[[ $(setting CurBGFile) == "$WORK/pics/b.png" ]] || fail "CurBGFile is $(setting CurBGFile)"

# "autoexit" ends by itself after the change.
timeout 30 "$PROG/wendelo" autoexit >"$WORK/log3" 2>&1 || fail "autoexit did not end by itself"
[[ $(setting ChangeCount) == 3 ]] || fail "autoexit made no change"
echo "e2e tray: passed"
