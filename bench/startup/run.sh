#!/usr/bin/env bash
# Start-up and idle benchmark: time from process start to the tray icon being shown (its window
# embedded in a real tray host under Xvfb), and the resident memory of the idle program after
# one change. Usage: bench/startup/run.sh [BIN_DIR] [RUNS]
set -euo pipefail
BIN=${1:-build/bin}
RUNS=${2:-10}
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
for n in $(seq 141 190); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || { DISP=$n; break; }; done
Xvfb ":$DISP" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
PIDS+=($!)
export DISPLAY=":$DISP" HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_RUNTIME_DIR=$WORK/run
export USER=bench QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
PIDS+=($!)
sleep 1
TRAY=$(xdotool search --classname trayer | head -1)

PROG=$WORK/prog
mkdir -p "$PROG/bench" "$WORK/pics"
cp "$BIN/wendelo" "$PROG/"; cp -r "$BIN/languages" "$PROG/"
convert -size 3000x2000 plasma:fractal "$WORK/pics/a.jpg"
convert -size 3000x2000 plasma:fractal "$WORK/pics/b.jpg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/bench/folderlist.cfg"
settings() { printf 'object TSettings\r\n  BGChanger = %s\r\n  FirstTimeRunning = False\r\n  AutoRun = False\r\nend\r\n' "$1" >"$PROG/bench/settings.cfg"; }
embedded() { xwininfo -children -id "$TRAY" 2>/dev/null | grep -q 'child'; }

settings chgDisabled
times=()
for _ in $(seq "$RUNS"); do
  t0=$(date +%s%N)
  "$PROG/wendelo" >/dev/null 2>&1 &
  app=$!
  until xwininfo -children -id "$TRAY" | grep -qE '^ +[1-9][0-9]* child'; do sleep 0.002; done
  t1=$(date +%s%N)
  times+=($(((t1 - t0) / 1000000)))
  kill -TERM "$app"; wait "$app" || true
  for _ in $(seq 100); do xwininfo -children -id "$TRAY" | grep -qE '^ +[1-9][0-9]* child' || break; sleep 0.02; done
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "start to tray icon (ms), $RUNS runs: median $(echo "$sorted" | sed -n "$(((RUNS + 1) / 2))p"), min $(echo "$sorted" | head -1), max $(echo "$sorted" | tail -1)"

settings chgOnStart
"$PROG/wendelo" >/dev/null 2>&1 &
app=$!
for _ in $(seq 200); do [[ -f $PROG/bench/bg.bmp ]] && break; sleep 0.05; done
sleep 3
echo "idle after one change: $(grep -E 'VmRSS|VmHWM' /proc/$app/status | tr -s ' \t' ' ' | paste -sd ', ')"
kill -TERM "$app"; wait "$app" || true
