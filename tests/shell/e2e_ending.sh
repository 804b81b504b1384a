#!/usr/bin/env bash
# End to end: every way the program ends, with windows open that would ask a question when the
# user closes them, ends within 2 seconds with status 0, asks nothing and saves. The files are
# removed while the program runs, so finding them again proves the save at the end. Then kill -9
# right after OK in the settings dialog: the next start has what was applied.
# Usage: e2e_ending.sh BIN_DIR OUT_DIR
# (BIN and SCREEN are read by tray-session.sh; wait_for evaluates its quoted condition later.)
# shellcheck disable=SC2034,SC2016,SC1091
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=$(id -un) SCREEN=1280x1024x24
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
DATA=$PROG/$USER
fail() {
  echo "FAIL: $*" >&2
  xwd -root -silent | convert xwd:- "$OUT/e2e-ending-failed.png" 2>/dev/null || true
  cat "$WORK"/log* >&2 2>/dev/null || true
  exit 1
}
alive() { [[ -e /proc/$1 && $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
setting() { grep -a "^  $1 = " "$DATA/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }
# Keys to the window with that title, once it is shown, has the focus and holds its size.
keys_to() { # title, keys...
  local title=$1 w before="" now
  shift
  wait_for '[[ -n $(window "$title") ]]' 20 || fail "no window \"$title\""
  w=$(window "$title")
  xdotool windowfocus --sync "$w"
  wait_for 'now=$(xdotool getwindowgeometry "$w"); [[ $now == "$before" ]] || { before=$now; false; }' 10
  sleep 0.3
  xdotool key --delay 150 "$@"
}
tray_menu() { # opens the tray icon's menu
  local w
  for w in $(xdotool search --class wendelo); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if ((WIDTH <= 64)); then
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
      sleep 1
      return 0
    fi
  done
  fail "no tray icon"
}
# start [first]: a copy with a picture folder (none and no data folder for a first start).
start() {
  rm -rf "$DATA"
  mkdir -p "$DATA"
  if [[ ${1:-} != first ]]; then
    printf 'object TSettings\r\n  FirstTimeRunning = False\r\n  AutoRun = False\r\n  SkipSize = 3072\r\nend\r\n' \
      >"$DATA/settings.cfg"
    printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$DATA/folderlist.cfg"
  fi
  "$PROG/wendelo" >>"$WORK/log" 2>&1 &
  APP=$!
  PIDS+=($APP)
  wait_for '[[ -n $(xdotool search --class wendelo 2>/dev/null) ]]' 20 || fail "the program did not start"
}
# ends_cleanly NAME: the copy ends within 2 s of now, with status 0, and saved its files.
ends_cleanly() {
  local t0=${EPOCHREALTIME/./} ms rc=0
  for _ in $(seq 250); do
    alive "$APP" || break
    sleep 0.02
  done
  ms=$(((${EPOCHREALTIME/./} - t0) / 1000))
  alive "$APP" && fail "$1: still running after $ms ms"
  wait "$APP" || rc=$?
  ((rc == 0)) || fail "$1: exit status $rc"
  ((ms <= 2000)) || fail "$1: ended after $ms ms"
  echo "$1: ended in $ms ms"
  [[ $(setting FirstTimeRunning) == False ]] || fail "$1: settings not saved"
  [[ -f $DATA/folderlist.cfg && -f $DATA/bglist.cfg ]] || fail "$1: lists not saved"
}
# forget: the files go, so that only the save at the end can bring them back.
forget() { rm -f "$DATA/settings.cfg" "$DATA/folderlist.cfg" "$DATA/bglist.cfg"; }

convert -size 640x480 xc: +noise Random "$WORK/pics/a.png"

# SIGTERM with the wizard open (its close question would be "not finished, close anyway?").
start first
keys_to "Getting Started" Return
forget
kill -TERM "$APP"
ends_cleanly "SIGTERM, wizard"

# SIGTERM with the settings dialog open (its close question would be "save your changes?").
start
"$PROG/wendelo" --settings || fail "--settings"
keys_to "Settings" Right
forget
kill -TERM "$APP"
ends_cleanly "SIGTERM, settings dialog"

# SIGTERM with the folder dialog over the settings dialog: Add on the folders page.
start
"$PROG/wendelo" --settings || fail "--settings"
keys_to "Settings" Tab Tab Return
wait_for '[[ -n $(window "Background Folder") ]]' 10 || fail "no folder dialog"
forget
kill -TERM "$APP"
ends_cleanly "SIGTERM, folder dialog over the settings dialog"

# SIGTERM with a question open: the settings dialog's own, after an edit (a value changed
# with the arrow key in the first control of the Options page) and Esc.
start
"$PROG/wendelo" --settings || fail "--settings"
keys_to "Settings" Right Tab Up Escape
wait_for '[[ -n $(window "Question") ]]' 10 || fail "no question"
forget
kill -TERM "$APP"
ends_cleanly "SIGTERM, question"

# Exit in the tray menu with the wizard open.
start first
keys_to "Getting Started" Return
forget
tray_menu
xdotool key Up Return
ends_cleanly "tray Exit, wizard"

# wendelo --quit with the settings dialog open.
start
"$PROG/wendelo" --settings || fail "--settings"
keys_to "Settings" Right
forget
timeout 10 "$PROG/wendelo" --quit || fail "--quit did not end the copy"
ends_cleanly "--quit, settings dialog"

# kill -9 right after OK in the settings dialog: the applied interval is on disk, and the next
# start has it (and saves it again at its end).
start
"$PROG/wendelo" --settings || fail "--settings"
keys_to "Settings" Right Tab Down Down space Tab ctrl+a 0 Tab ctrl+a 7 Return
wait_for '[[ -z $(window "Settings") ]]' 10 || fail "OK did not close the dialog"
kill -KILL "$APP"
wait "$APP" 2>/dev/null || true
[[ $(setting BGChanger) == chgTime && $(setting TimeInterval) == 7 ]] ||
  fail "after kill -9: BGChanger $(setting BGChanger), TimeInterval $(setting TimeInterval)"
"$PROG/wendelo" >>"$WORK/log" 2>&1 &
APP=$!
PIDS+=($APP)
wait_for '[[ -n $(xdotool search --class wendelo 2>/dev/null) ]]' 20 || fail "no next start"
forget
timeout 10 "$PROG/wendelo" --quit || fail "--quit after the restart"
[[ $(setting BGChanger) == chgTime && $(setting TimeInterval) == 7 ]] ||
  fail "the next start lost the interval: $(setting TimeInterval)"
echo "e2e ending: passed"
