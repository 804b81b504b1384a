#!/usr/bin/env bash
# Start-up and idle benchmark: time from process start to the tray icon being shown (its window
# embedded in a real tray host under Xvfb), and the resident memory of the idle program after
# one change. Usage: bench/startup/run.sh [BIN_DIR] [RUNS]
set -euo pipefail
BIN=${1:-build/bin}
RUNS=${2:-10}
WORK=$(mktemp -d)
USER=bench SCREEN=1920x1080x24
. "$(dirname "$0")/../../tests/shell/tray-session.sh"
sleep 1
TRAY=$(xdotool search --classname trayer | head -1)

convert -size 3000x2000 plasma:fractal "$WORK/pics/a.jpg"
convert -size 3000x2000 plasma:fractal "$WORK/pics/b.jpg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/bench/folderlist.cfg"
settings() { printf 'object TSettings\r\n  BGChanger = %s\r\n  FirstTimeRunning = False\r\n  AutoRun = False\r\nend\r\n' "$1" >"$PROG/bench/settings.cfg"; }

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
