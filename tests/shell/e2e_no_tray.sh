#!/usr/bin/env bash
# End to end without a tray host, with a real notification server (dunst) on a private session
# bus: the program says through a notification that it runs without a tray icon, a failed change
# is notified, and a second start opens the settings window. Then with a tray host: a second
# start shows the "already running" notice and opens no window; and with a StatusNotifierItem
# tray, notices reach the notification server through it.
# Usage: e2e_no_tray.sh BIN_DIR OUT_DIR
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=$(id -un) SCREEN=1280x1024x24 NO_TRAY=1
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
fail() {
  echo "FAIL: $*" >&2
  xwd -root -silent | convert xwd:- "$OUT/e2e-no-tray-failed.png" 2>/dev/null || true
  cat "$WORK"/log* "$WORK/notify.log" >&2 2>/dev/null || true
  exit 1
}
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
notified() { grep -aq -- "$1" "$WORK/notify.log"; }

eval "$(dbus-launch --sh-syntax)"
PIDS+=("$DBUS_SESSION_BUS_PID")
dunst >"$WORK/dunst.log" 2>&1 &
PIDS+=($!)
dbus-monitor "interface='org.freedesktop.Notifications',member='Notify'" >"$WORK/notify.log" 2>&1 &
PIDS+=($!)
wait_for 'dbus-send --session --print-reply --dest=org.freedesktop.Notifications /org/freedesktop/Notifications org.freedesktop.Notifications.GetServerInformation >/dev/null 2>&1' 10 ||
  fail "the notification server did not start"

# The only picture is damaged (and above the size below which pictures are skipped): the start-up
# change fails.
head -c 40000 /dev/urandom >"$WORK/pics/broken.jpg"
printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  FirstTimeRunning = False\r\n  AutoRun = False\r\nend\r\n' >"$PROG/$USER/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/$USER/folderlist.cfg"

"$PROG/wendelo" >"$WORK/log1" 2>&1 &
APP=$!
PIDS+=($APP)
wait_for 'notified "runs without a tray icon"' 40 || fail "no notification about the missing tray"
wait_for 'notified "Picture not loaded"' 10 || fail "the failed change was not notified"
grep -q "notice not shown" "$WORK/log1" && fail "a notice was not shown"

# A second plain start opens the settings of the running copy.
"$PROG/wendelo" >"$WORK/log2" 2>&1 || fail "the second start failed"
wait_for '[[ -n $(window "Settings") ]]' 10 || fail "the second start opened no settings window"
xwd -root -silent | convert xwd:- "$OUT/no-tray-settings.png" 2>/dev/null || true
timeout 30 "$PROG/wendelo" --quit || fail "--quit failed"
wait "$APP" 2>/dev/null || true

# With a tray host, a second start stays the notice it always was.
start_tray
TRAYER=${PIDS[-1]}
"$PROG/wendelo" >"$WORK/log3" 2>&1 &
APP=$!
PIDS+=($APP)
# The icon is a small window of the program's, embedded in the tray.
tray_icon() {
  local w
  for w in $(xdotool search --onlyvisible --class wendelo 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    ((WIDTH <= 64)) && return 0
  done
  return 1
}
wait_for tray_icon 20 || fail "the icon did not reach the tray"
"$PROG/wendelo" >"$WORK/log4" 2>&1 || fail "the second start failed"
wait_for 'grep -q "balloon: Wendelo is already running" "$WORK/log3"' 10 || fail "no notice 70 with a tray"
sleep 2
[[ -z $(window "Settings") ]] || fail "the second start opened the settings although a tray icon shows"
timeout 30 "$PROG/wendelo" --quit || fail "--quit failed"
wait "$APP" 2>/dev/null || true

# A StatusNotifierItem tray (a real watcher and host): the icon registers there, and a notice
# reaches the notification server through it, with no word about a missing tray.
kill "$TRAYER"
status-notifier-watcher >/dev/null 2>&1 &
PIDS+=($!)
wait_for 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q "boolean true"' 10 ||
  fail "the StatusNotifierItem watcher did not start"
gtk-sni-tray-standalone >/dev/null 2>&1 &
PIDS+=($!)
host_registered() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:"$1" 2>/dev/null
}
wait_for 'host_registered IsStatusNotifierHostRegistered | grep -q "boolean true"' 10 ||
  fail "the StatusNotifierItem host did not register"
dbus-monitor "interface='org.freedesktop.Notifications',member='Notify'" >"$WORK/notify-sni.log" 2>&1 &
PIDS+=($!)
sleep 1
"$PROG/wendelo" >"$WORK/log5" 2>&1 &
APP=$!
PIDS+=($APP)
wait_for 'host_registered RegisteredStatusNotifierItems | grep -q "string \":"' 20 ||
  fail "the icon did not register with the StatusNotifierItem watcher"
wait_for 'grep -aq "Picture not loaded" "$WORK/notify-sni.log"' 20 ||
  fail "the failed change did not reach the notification server through the tray"
grep -aq "runs without a tray icon" "$WORK/notify-sni.log" && fail "a tray was there, yet said missing"
timeout 30 "$PROG/wendelo" --quit || fail "--quit failed"
wait "$APP" 2>/dev/null || true
echo "e2e no tray: passed"
