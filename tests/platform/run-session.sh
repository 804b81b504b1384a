#!/usr/bin/env bash
# Runs a test inside its own session: private HOME and XDG folders, optionally a fresh Xvfb
# display (free number chosen by the server, -noreset) and a private D-Bus session bus with the
# real dconf backend. Everything started here is stopped at the end.
# Usage: run-session.sh [--x11] [--dbus] -- COMMAND [ARGS...]
set -euo pipefail
x11=0
dbus=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --x11) x11=1 ;;
    --dbus) dbus=1 ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

root=$(mktemp -d /tmp/wendelo-session.XXXXXX)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT

mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data
export XDG_CACHE_HOME=$root/cache XDG_RUNTIME_DIR=$root/runtime
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION WAYLAND_DISPLAY DISPLAY
unset DBUS_SESSION_BUS_ADDRESS

if [[ $x11 == 1 ]]; then
  exec 3>"$root/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$root/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [[ -s $root/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$root/xvfb.log" >&2; exit 1; }
    sleep 0.1
  done
  [[ -s $root/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$root/display")
fi

# No exec: the trap has to run when the test ends.
status=0
if [[ $dbus == 1 ]]; then
  export GSETTINGS_BACKEND=dconf
  dbus-run-session -- "$@" || status=$?
else
  "$@" || status=$?
fi
exit $status
