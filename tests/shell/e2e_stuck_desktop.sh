#!/usr/bin/env bash
# End to end: a desktop service that does not answer never freezes the program. For a stopped
# (SIGSTOP) real xfconfd, a dconf that takes every call and answers none, and a Plasma shell that
# does the same, the built program runs under Xvfb as on that desktop with a change every two
# seconds: while the start-up change waits on the service, "--pause" is answered within a
# second; the change ends with the failure notice within its limit; the timed changes after it
# do not block the program either and do not repeat the notice; "--quit" still ends it, cleanly.
# Usage: e2e_stuck_desktop.sh BIN_DIR OUT_DIR HANG_STUB
# (BIN and SCREEN are read by tray-session.sh; wait_for evaluates its quoted condition later.)
# shellcheck disable=SC2034,SC2016,SC1091
set -euo pipefail
BIN=$1
OUT=$2
HANG_STUB=$3
WORK=$(mktemp -d)
USER=e2e SCREEN=1280x1024x24
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
DATA=$PROG/e2e
XPID=
fail() {
  echo "FAIL: $*" >&2
  [[ -n $XPID ]] && kill -CONT "$XPID" 2>/dev/null # a stopped process would hold the clean-up up
  for f in "$WORK"/log*; do
    [[ -f $f ]] && { echo "--- $f" >&2; tail -n 40 "$f" >&2; }
  done
  exit 1
}
now_ms() { date +%s%3N; }
# A second to answer; a sanitizer build starts each command process several times slower.
ANSWER_MS=1000
ldd "$PROG/wendelo" | grep -qE 'lib(a|t)san' && ANSWER_MS=3000
notices() { grep -c 'notice 50' "$WORK/log" || true; }
# Runs a command against the running copy; fails unless it is answered within a second.
answers_at_once() {
  local start took
  start=$(now_ms)
  timeout 10 "$PROG/wendelo" "$1" || fail "$CASE: $1 failed"
  took=$(($(now_ms) - start))
  ((took < ANSWER_MS)) || fail "$CASE: $1 took $took ms"
}

convert -size 640x480 gradient:red-yellow "$WORK/pics/a.png"
convert -size 640x480 gradient:blue-green "$WORK/pics/b.png"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$DATA/folderlist.cfg"

eval "$(dbus-launch --sh-syntax)"
PIDS+=("$DBUS_SESSION_BUS_PID")

# CASE DESKTOP: the program started as on DESKTOP, with the service already stuck.
run_case() {
  CASE=$1
  printf 'object TSettings\r\n  BGChanger = chgTime\r\n  TimeInterval = 2\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  AutoRun = False\r\nend\r\n' \
    >"$DATA/settings.cfg"
  : >"$WORK/log"
  local start
  start=$(now_ms)
  XDG_CURRENT_DESKTOP=$2 "$PROG/wendelo" >>"$WORK/log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
  # The start-up change composes a small picture at once, then waits on the service.
  wait_for '[[ -s $DATA/bg.bmp ]]' 20 || fail "$CASE: the start-up change composed nothing"
  sleep 0.5
  answers_at_once --pause
  (($(notices) == 0)) || fail "$CASE: the change had already ended when --pause was answered"
  wait_for '(($(notices) == 1))' 15 || fail "$CASE: the change did not end with notice 50"
  local took=$(($(now_ms) - start))
  ((took < 10000)) || fail "$CASE: the change took $took ms to fail"
  # Timed changes while the service stays stuck: the program keeps answering, says it once.
  answers_at_once --resume
  for _ in 1 2 3 4; do
    sleep 2
    answers_at_once --change
  done
  (($(notices) == 1)) || fail "$CASE: the notice came $(notices) times"
  start=$(now_ms)
  timeout 30 "$PROG/wendelo" --quit || fail "$CASE: --quit failed"
  wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "$CASE: --quit did not end the program"
  local rc=0
  wait "$APP" || rc=$?
  ((rc == 0)) || fail "$CASE: the program ended with status $rc while a desktop call hung"
  rm -f "$DATA/bg.bmp"
}

# XFCE: the real xfconfd, started by the bus as for the desktop, then stopped.
wait_for 'xfconf-query -c xfce4-desktop -l >/dev/null 2>&1' 20 || fail "xfconfd did not start"
XPID=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.xfce.Xfconf | awk '/uint32/ {print $2}')
[[ $(cat "/proc/$XPID/comm" 2>/dev/null) == xfconfd ]] || fail "no xfconfd owns org.xfce.Xfconf"
PIDS+=("$XPID")
kill -STOP "$XPID"
run_case "XFCE, xfconfd stopped" XFCE
kill -CONT "$XPID"

# GNOME: the settings' writer (dconf) and Plasma's shell take calls and never answer.
for c in "ca.desrt.dconf GNOME" "org.kde.plasmashell KDE"; do
  read -r name desktop <<<"$c"
  "$HANG_STUB" "$name" >"$WORK/stub" &
  STUB=$!
  PIDS+=("$STUB")
  wait_for 'grep -q ready "$WORK/stub"' 20 || fail "the stub for $name did not start"
  run_case "$desktop, $name stuck" "$desktop"
  kill "$STUB"
done
echo "PASS: a stuck xfconfd, dconf and Plasma shell leave the program answering"
