#!/usr/bin/env bash
# End to end: the command-line options against the built program under Xvfb with a real tray
# host, in a temporary home. With no copy running each command fails with one line on standard
# error and leaves nothing running; against a running copy each does what its tray menu item
# does: --change and --favorite change the background on the root window, --clear clears it,
# --pause stops the timed change (and shows the paused tray icon) and --resume starts it again,
# --settings opens the settings window, and --quit ends the copy with its settings saved. A new
# X session with no automatic change shows the last background again. The desktop entry's
# actions, their Exec lines run as a launcher runs them, do the same on a fresh copy.
# --help, --version and an unknown option (exit code 2) need no display.
# Usage: e2e_command_line.sh BIN_DIR OUT_DIR
# (BIN and SCREEN are read by tray-session.sh; wait_for evaluates its quoted condition later.)
# shellcheck disable=SC2034,SC2016,SC1091
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=e2e SCREEN=1280x1024x24
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
DATA=$PROG/e2e
SRC=$(dirname "$0")/../..
fail() {
  echo "FAIL: $*" >&2
  xwd -root -silent | convert xwd:- "$OUT/e2e-command-line-failed.png" 2>/dev/null || true
  for f in "$WORK"/log* "$WORK"/out "$WORK"/err; do
    [[ -f $f ]] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}
setting() { grep -a "^  $1 = " "$DATA/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }
ini_value() { # ini_value FILE GROUP KEY: the value of KEY in [GROUP] of a desktop entry or language file
  awk -v g="[$2]" -v k="$3=" '/^\[/ { here = $0 == g; next } here && index($0, k) == 1 { print substr($0, length(k) + 1); exit }' "$1"
}
# Runs the program with the arguments; its exit code in RC, its output in $WORK/out and err.
run() {
  RC=0
  timeout 30 "$PROG/wendelo" "$@" >"$WORK/out" 2>"$WORK/err" || RC=$?
}
# No process of the program runs (the copy under test is not one: it is not started yet, or
# has ended).
nothing_runs() { ! pgrep -f "^$PROG/wendelo" >/dev/null; }
root_matches() { # the root window below the tray panel, pixel by pixel against bg.bmp
  xwd -root -silent -out "$WORK/root.xwd" &&
    same_pixels "$WORK/root.xwd" 1280x900+0+100 "$DATA/bg.bmp" 1280x900+0+100
}
root_pixel() { # the colour in the middle of the root window, as "r,g,b"
  xwd -root -silent | convert xwd:- -crop 1x1+640+600 -depth 8 txt:- 2>/dev/null |
    sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
alive() { [[ -e /proc/$1 && $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
changed_since() { ! cmp -s "$DATA/bg.bmp" "$1"; }
tray_icon() { # a picture of the tray icon in $1
  local w
  for w in $(xdotool search --class wendelo 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if ((WIDTH <= 64)); then
      xwd -root -silent | convert xwd:- -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1" 2>/dev/null
      return 0
    fi
  done
  return 1
}

# Pictures: two in the folder, and a plain magenta favourite outside it. The timer changes
# every 5 seconds.
convert -size 1280x1024 gradient:red-yellow "$WORK/pics/a.png"
convert -size 1280x1024 gradient:blue-green "$WORK/pics/b.png"
convert -size 1280x1024 xc:magenta "$WORK/fav.png"
printf 'object TSettings\r\n  BGChanger = chgTime\r\n  TimeInterval = 5\r\n  FavBG = %s\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  AutoRun = False\r\nend\r\n' \
  "'$WORK/fav.png'" >"$DATA/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$DATA/folderlist.cfg"
cp "$DATA/settings.cfg" "$WORK/settings-before.cfg"

# --help, --version and an unknown option, without a display.
RC=0; env -u DISPLAY "$PROG/wendelo" --help >"$WORK/out" 2>"$WORK/err" || RC=$?
((RC == 0)) || fail "--help exit code $RC"
grep -q '^Usage: wendelo' "$WORK/out" || fail "--help printed no usage"
for o in --change --previous --clear --favorite --pause --resume --settings --quit --version; do
  grep -q -- "$o" "$WORK/out" || fail "--help does not name $o"
done
[[ ! -s $WORK/err ]] || fail "--help wrote to standard error"
RC=0; env -u DISPLAY "$PROG/wendelo" --version >"$WORK/out" 2>"$WORK/err" || RC=$?
((RC == 0)) || fail "--version exit code $RC"
VERSION=$(sed -n 's/.*ProgramVersion = "\(.*\)";.*/\1/p' "$SRC/src/core/Common.h")
[[ $(head -n 1 "$WORK/out") == "Wendelo $VERSION" ]] || fail "--version printed '$(cat "$WORK/out")'"
# The formats read, then those this build lacks (test.sh and CI build with every library).
if (($(wc -l <"$WORK/out") == 2)); then
  [[ $(sed -n 2p "$WORK/out") == "Picture formats: JPEG, BMP, GIF, PNG, WebP, HEIC, AVIF, JPEG XL, TIFF, SVG" ]] ||
    fail "--version names the formats as '$(sed -n 2p "$WORK/out")'"
else
  [[ $(sed -n 2p "$WORK/out") == "Picture formats: JPEG, BMP, GIF, PNG"* &&
    $(sed -n 3p "$WORK/out") == "Not in this build: "* ]] || fail "--version printed '$(cat "$WORK/out")'"
fi
RC=0; env -u DISPLAY "$PROG/wendelo" --bogus >"$WORK/out" 2>"$WORK/err" || RC=$?
((RC == 2)) || fail "--bogus exit code $RC, not 2"
grep -q 'unknown option --bogus' "$WORK/err" || fail "--bogus: no error line"
grep -q '^Usage: wendelo' "$WORK/err" || fail "--bogus: no usage"
[[ ! -s $WORK/out ]] || fail "--bogus wrote to standard output"
run --change --quit
((RC == 2)) || fail "two commands: exit code $RC, not 2"
nothing_runs || fail "a process is left after the command-line errors"

# Each command with no copy running: a non-zero exit, one line on standard error, nothing left
# running, nothing started (no settings written, no background set).
for o in --change --previous --clear --favorite --pause --resume --settings --quit; do
  run "$o"
  ((RC != 0)) || fail "$o with no copy running exited 0"
  [[ $(wc -l <"$WORK/err") == 1 ]] || fail "$o with no copy running: not one line on stderr"
  grep -q "not running" "$WORK/err" || fail "$o with no copy running: '$(cat "$WORK/err")'"
  nothing_runs || fail "$o with no copy running left a process"
done
[[ ! -e $DATA/bg.bmp ]] || fail "a command with no copy running changed the background"
cmp -s "$DATA/settings.cfg" "$WORK/settings-before.cfg" || fail "a command wrote the settings"

# The running copy; its start-up change reaches the root window.
"$PROG/wendelo" >"$WORK/log1" 2>&1 &
APP=$!
PIDS+=("$APP")
wait_for '[[ -f $DATA/bg.bmp ]] && root_matches' 20 || fail "start-up change did not reach the root window"
wait_for 'tray_icon $WORK/icon-running.png' 10 || fail "no tray icon"

# --pause: the timed change stops, and the tray shows the paused icon. Twice: the second one
# finds the change paused and does nothing.
run --pause
((RC == 0)) || fail "--pause exit code $RC"
run --pause
((RC == 0)) || fail "--pause when paused: exit code $RC"
sleep 2
cp "$DATA/bg.bmp" "$WORK/paused.bmp"
wait_for 'tray_icon $WORK/icon-paused.png && ! compare -metric AE $WORK/icon-running.png $WORK/icon-paused.png null: 2>/dev/null' 5 ||
  fail "--pause did not show the paused tray icon"
sleep 8
cmp -s "$DATA/bg.bmp" "$WORK/paused.bmp" || fail "the background changed while paused"

# --change: a new background on the root window (also while paused, as the menu item does).
cp "$DATA/bg.bmp" "$WORK/before-change.bmp"
run --change
((RC == 0)) || fail "--change exit code $RC: $(cat "$WORK/err")"
[[ ! -s $WORK/err ]] || fail "--change wrote to standard error"
wait_for 'changed_since $WORK/before-change.bmp && root_matches' 20 || fail "--change did not change the background"

# --favorite: the magenta favourite.
run --favorite
((RC == 0)) || fail "--favorite exit code $RC"
wait_for '[[ $(root_pixel) == 255,0,255 ]] && root_matches' 20 || fail "--favorite did not load the favourite ($(root_pixel))"

# --clear: the picture goes from the root window.
run --clear
((RC == 0)) || fail "--clear exit code $RC"
wait_for '[[ $(root_pixel) != 255,0,255 ]]' 20 || fail "--clear did not clear the background"
xwd -root -silent | convert xwd:- "$WORK/cleared.png" 2>/dev/null
[[ $(convert "$WORK/cleared.png" -crop 1280x900+0+100 +repage -format '%k' info:) -le 2 ]] ||
  fail "--clear left a picture on the root window"

# --resume: the timed change runs again (within its 5 seconds), the icon is the running one.
# Twice: the second one finds it running and does nothing.
cp "$DATA/bg.bmp" "$WORK/before-resume.bmp"
run --resume
((RC == 0)) || fail "--resume exit code $RC"
run --resume
((RC == 0)) || fail "--resume when running: exit code $RC"
wait_for 'changed_since $WORK/before-resume.bmp && root_matches' 20 || fail "--resume: no timed change"
wait_for 'tray_icon $WORK/icon-resumed.png && compare -metric AE $WORK/icon-running.png $WORK/icon-resumed.png null: 2>/dev/null' 5 ||
  fail "--resume did not show the running tray icon"

# --settings opens the settings window (a second time, it is still the one window).
run --settings
((RC == 0)) || fail "--settings exit code $RC"
wait_for '[[ -n $(xdotool search --onlyvisible --name "Settings" 2>/dev/null) ]]' 10 || fail "--settings opened no window"
run --settings
((RC == 0)) || fail "--settings again: exit code $RC"
sleep 1
[[ $(xdotool search --onlyvisible --name "Settings" | wc -l) == 1 ]] || fail "two settings windows"
xwd -root -silent | convert xwd:- "$OUT/command-line-settings.png" 2>/dev/null || true
# Escape closes it after its question (apply the changes?), answered with its default, No.
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name "Settings" | head -n1)"
sleep 0.5
xdotool key Escape
sleep 1
xdotool key Return
wait_for '[[ -z $(xdotool search --onlyvisible --name "Settings" 2>/dev/null) ]]' 10 || fail "the settings window did not close"

# A plain second start still tells the copy, which shows its "already running" balloon.
run
((RC == 0)) || fail "a second plain start exited $RC"
wait_for 'grep -q "notice 70" $WORK/log1' 10 || fail "the copy showed no running balloon"

# --quit: the command returns once the copy has ended with its settings saved.
run --quit
((RC == 0)) || fail "--quit exit code $RC: $(cat "$WORK/err")"
# (its lock is given back at its very end; the process may still be unmapping its libraries)
wait_for '! alive $APP' 2 || fail "--quit returned before the copy ended"
wait "$APP" || fail "the copy ended with code $?"
nothing_runs || fail "a process is left after --quit"
COUNT=$(setting ChangeCount)
[[ -n $COUNT && $COUNT -ge 3 ]] || fail "ChangeCount is '$COUNT' after start-up, --change and a timed change"
[[ $(setting BGChanger) == chgTime ]] || fail "BGChanger is $(setting BGChanger)"
case $(setting CurBGFile) in
"$WORK/pics/a.png" | "$WORK/pics/b.png") ;;
*) fail "CurBGFile is '$(setting CurBGFile)'" ;;
esac

# With the copy gone, commands fail again.
run --change
if ((RC == 0)) || ! grep -q "not running" "$WORK/err"; then
  fail "--change after --quit: exit code $RC"
fi
nothing_runs || fail "a process is left after the last command"

# A new X session (a plain root, no root picture published) and no automatic change: the last
# background comes back at start, without counting as a change.
xprop -root -remove _XROOTPMAP_ID
xprop -root -remove ESETROOT_PMAP_ID
xsetroot -solid black
sed -i 's/^  BGChanger = chgTime\r$/  BGChanger = chgDisabled\r/' "$DATA/settings.cfg"
"$PROG/wendelo" >"$WORK/log3" 2>&1 &
APP=$!
PIDS+=("$APP")
wait_for root_matches 15 || fail "a new session with no automatic change shows no background"
run --quit
((RC == 0)) || fail "--quit exit code $RC"
[[ $(setting ChangeCount) == "$COUNT" ]] || fail "showing the last background counted as a change"

# The desktop entry's actions (freedesktop's "Additional application actions" of desktop
# entries), run as a launcher runs them: each Exec line, whose program is the entry's own
# Exec program, with that name replaced by the copy under test. Each bears its tray menu item's
# caption in every language and does what the item does, on a fresh copy (no timed change, so a
# new background is the action's); Quit comes last, with the settings window still open.
ENTRY=$SRC/resources/wendelo.desktop
declare -A ITEM=([ChangeBackground]=Pop_ChangeBG [Pause]=Pop_Pause [Resume]=Pop_Resume
  [Settings]=Pop_Settings [Quit]=Pop_Exit)
IFS=';' read -ra ACTIONS <<<"$(ini_value "$ENTRY" "Desktop Entry" Actions)"
[[ $(printf '%s\n' "${ACTIONS[@]}" | sort | tr '\n' ' ') == "$(printf '%s\n' "${!ITEM[@]}" | sort | tr '\n' ' ')" ]] ||
  fail "the desktop entry's actions are '${ACTIONS[*]}', not ${!ITEM[*]}"
for a in "${!ITEM[@]}"; do
  for lan in "$SRC"/languages/*.lan; do
    key="Name[$(ini_value "$lan" Info Locale)]"
    [[ $lan == */English.lan ]] && key=Name
    want=$(ini_value "$lan" TFrmMain "${ITEM[$a]}.Caption")
    [[ -n $want && $(ini_value "$ENTRY" "Desktop Action $a" "$key") == "$want" ]] ||
      fail "desktop action $a: $key is not '$want', the tray menu's in ${lan##*/}"
  done
done
action() { # runs the desktop action $1 against the copy under test
  local words
  read -ra words <<<"$(ini_value "$ENTRY" "Desktop Action $1" Exec)"
  [[ ${words[0]:-} == "$(ini_value "$ENTRY" "Desktop Entry" Exec)" ]] ||
    fail "desktop action $1 runs '${words[0]:-}', not the entry's program"
  run "${words[@]:1}"
  ((RC == 0)) || fail "desktop action $1: exit code $RC: $(cat "$WORK/err")"
}
"$PROG/wendelo" >"$WORK/log4" 2>&1 &
APP=$!
PIDS+=("$APP")
wait_for 'tray_icon $WORK/icon-actions.png' 10 || fail "no tray icon for the desktop actions"
cp "$DATA/bg.bmp" "$WORK/before-action.bmp"
action ChangeBackground
wait_for 'changed_since $WORK/before-action.bmp && root_matches && [[ $(root_pixel) != 255,0,255 ]]' 20 ||
  fail "desktop action ChangeBackground did not change the background"
action Pause
wait_for 'tray_icon $WORK/icon-action-paused.png && ! compare -metric AE $WORK/icon-actions.png $WORK/icon-action-paused.png null: 2>/dev/null' 5 ||
  fail "desktop action Pause did not show the paused tray icon"
action Resume
wait_for 'tray_icon $WORK/icon-action-resumed.png && compare -metric AE $WORK/icon-actions.png $WORK/icon-action-resumed.png null: 2>/dev/null' 5 ||
  fail "desktop action Resume did not show the running tray icon"
action Settings
wait_for '[[ -n $(xdotool search --onlyvisible --name "Settings" 2>/dev/null) ]]' 10 ||
  fail "desktop action Settings opened no window"
action Quit
wait_for '! alive $APP' 2 || fail "desktop action Quit returned before the copy ended"
wait "$APP" || fail "the copy ended with code $? after desktop action Quit"
nothing_runs || fail "a process is left after desktop action Quit"
[[ $(setting ChangeCount) == $((COUNT + 1)) ]] || fail "ChangeCount is $(setting ChangeCount) after desktop action ChangeBackground"
echo "e2e command line: passed"
