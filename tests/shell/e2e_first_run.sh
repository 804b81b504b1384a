#!/usr/bin/env bash
# End to end: a first start with no data folder shows the getting-started wizard; walking it to
# Finish with the keyboard, adding a folder through the folder dialog and its picker, changes the
# background at once in each of the four change modes, and leaves a folder list that the next
# start uses to change the background, even when the program is killed right after Finish. A
# first start in a French or German session opens the wizard in that language.
# Usage: e2e_first_run.sh BIN_DIR OUT_DIR
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=$(id -un) SCREEN=1280x1024x24
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
# The walk below reads English titles, whatever the machine's own language is.
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
fail() {
  echo "FAIL: $*" >&2
  xwd -root -silent | convert xwd:- "$OUT/e2e-first-run-failed.png" 2>/dev/null || true
  cat "$WORK"/log* >&2 2>/dev/null || true
  exit 1
}
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# Keys to the window with that title, once it is shown and has the focus.
keys_to() { # title, keys...
  local title=$1 w
  shift
  wait_for '[[ -n $(window "$title") ]]' 20 || fail "no window \"$title\""
  w=$(window "$title")
  xdotool windowfocus --sync "$w"
  sleep 0.3
  xdotool key --delay 150 "$@"
}

# Above the default 20 KB below which pictures are skipped.
convert -size 640x480 xc: +noise Random "$WORK/pics/a.png"
convert -size 640x480 xc: +noise Random "$WORK/pics/b.png"
root_sum() { xwd -root -silent | md5sum; }
# A first start walked to Finish with the changer DOWNS entries below the first (no automatic
# change, on start-up, at intervals, every N days): the background changes at once.
first_run() {
  rm -rf "${PROG:?}/$USER" # no data folder: a first start
  xsetroot -solid black
  local before
  before=$(root_sum)
  "$PROG/wendelo" >"$WORK/log1" 2>&1 &
  APP=$!
  PIDS+=($APP)
  # Page 1 (language) -> page 2; Add a folder opens the folder dialog, Browse its picker.
  keys_to "Getting Started" Return space
  keys_to "Background Folder" space
  keys_to "Choose a folder" ctrl+a
  xdotool type --delay 20 "$WORK/pics"
  xdotool key Return
  wait_for '[[ -z $(window "Choose a folder") ]]' 10 || fail "the folder picker did not close"
  keys_to "Background Folder" Return
  wait_for '[[ -z $(window "Background Folder") ]]' 10 || fail "the folder dialog did not close"
  xwd -root -silent | convert xwd:- "$OUT/first-run-folders.png" 2>/dev/null || true
  # Page 2 -> 3, the changer; -> 4, Finish.
  local downs=()
  for ((i = 0; i < $1; i++)); do downs+=(Down); done
  keys_to "Getting Started" Return "${downs[@]}" Return Return
  wait_for '[[ -z $(window "Getting Started") ]]' 10 || fail "Finish did not close the wizard"
  wait_for '[[ -f $PROG/$USER/bg.bmp && $(root_sum) != "$before" ]]' 5 ||
    fail "changer $1: the background did not change within 5 s of Finish"
}
for mode in 0 2 3; do
  first_run $mode
  timeout 30 "$PROG/wendelo" --quit || fail "--quit failed"
  wait "$APP" 2>/dev/null || true
done
first_run 1
# Killed right after Finish: the choices are on disk already.
kill -KILL "$APP"
wait "$APP" 2>/dev/null || true
grep -q "<fd>$WORK/pics</fd>" "$PROG/$USER/folderlist.cfg" || fail "the folder list lacks the folder"
grep -aq 'BGChanger = chgOnStart' "$PROG/$USER/settings.cfg" || fail "the changer was not stored"
grep -aq 'FirstTimeRunning = False' "$PROG/$USER/settings.cfg" || fail "still a first run"

# The next start changes the background from that folder and shows no wizard.
"$PROG/wendelo" >"$WORK/log2" 2>&1 &
APP=$!
PIDS+=($APP)
wait_for '[[ -f $PROG/$USER/bg.bmp ]]' 20 || fail "the next start made no background"
sleep 1
[[ -z $(window "Getting Started") ]] || fail "the wizard opened again"
timeout 30 "$PROG/wendelo" --quit || fail "--quit failed"
wait "$APP" 2>/dev/null || true

# A first start speaks the session's language.
for case in "fr_FR.UTF-8:assistant de d:French" "de_DE.UTF-8:Ersteinrichtung:German"; do
  IFS=: read -r locale title language <<<"$case"
  rm -rf "${PROG:?}/$USER"
  LANG=$locale "$PROG/wendelo" >"$WORK/log3" 2>&1 &
  APP=$!
  PIDS+=($APP)
  wait_for '[[ -n $(window "$title") ]]' 20 || fail "LANG=$locale: no wizard titled \"$title\""
  xwd -root -silent | convert xwd:- "$OUT/first-run-$language.png" 2>/dev/null || true
  timeout 30 "$PROG/wendelo" --quit || fail "--quit failed"
  wait "$APP" 2>/dev/null || true
  grep -aq "Language = '$language'" "$PROG/$USER/settings.cfg" || fail "LANG=$locale: $language not stored"
done
echo "e2e first run: passed"
