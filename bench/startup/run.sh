#!/usr/bin/env bash
# Start-up and idle benchmark under Xvfb with a real tray host (trayer).
#  - start to tray icon: from the process start until its icon window is embedded in trayer's
#    panel (the window of class "panel", "trayer"), for Wendelo and, interleaved with it, for
#    bench_min_tray, the least a Qt 6 tray program does;
#  - memory of the running program after 100 changes at 1920x1080 (resident, and its peak).
# Usage: bench/startup/run.sh [BIN_DIR] [RUNS] [CHANGES]
# Prints one "ROW" line per figure for bench/run-all.sh (see bench/lib.sh).
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
RUNS=${2:-10}
CHANGES=${3:-100}
for need in wendelo bench_min_tray compose_fixture; do
  [[ -x $BIN/$need ]] || { echo "missing $BIN/$need: build wendelo, bench_min_tray and compose_fixture" >&2; exit 1; }
done
. "$(dirname "$0")/../lib.sh"
WORK=$(mktemp -d)
USER=bench SCREEN=1920x1080x24
. "$(dirname "$0")/../../tests/shell/tray-session.sh"
cp "$BIN/bench_min_tray" "$PROG/"
wait_for 'xdotool search --classname panel >/dev/null' 10 || { echo "no tray panel" >&2; exit 1; }
PANEL=$(xdotool search --classname panel | head -1)

# The panel holds one socket per icon; the icon's own window is reparented into it, so the
# icon is in the tray once the panel has a grandchild.
embedded() { xwininfo -tree -id "$PANEL" | grep -qE '^ {8}0x'; }

"$BIN/compose_fixture" "$WORK/pics" 3000 2000 >/dev/null
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/bench/folderlist.cfg"
settings() { printf 'object TSettings\r\n  BGChanger = %s\r\n  FirstTimeRunning = False\r\n  AutoRun = False\r\nend\r\n' "$1" >"$PROG/bench/settings.cfg"; }

# Milliseconds from the start of the program to its icon in the tray.
time_to_icon() {
  local t0 t1 app
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  app=$!
  until embedded; do sleep 0.001; done
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
  kill -TERM "$app"; wait "$app" || true
  wait_for '! embedded' 5 || { echo "an icon stayed in the tray" >&2; exit 1; }
}

settings chgDisabled
embedded && { echo "the tray is not empty" >&2; exit 1; }
time_to_icon "$PROG/wendelo" >/dev/null # page cache warm on both sides
time_to_icon "$PROG/bench_min_tray" >/dev/null
pairs=()
for _ in $(seq "$RUNS"); do
  a=$(time_to_icon "$PROG/wendelo")
  b=$(time_to_icon "$PROG/bench_min_tray")
  pairs+=("$a $b")
  echo "  start to tray icon: wendelo $a ms, minimal Qt tray $b ms"
done
printf '%s\n' "${pairs[@]}" | bench_row "start to tray icon (ms)" "minimal Qt tray" 1.0 -

# The running program after CHANGES changes, each asked for as the tray menu's item is.
settings chgDisabled
"$PROG/wendelo" >/dev/null 2>&1 &
app=$!
wait_for embedded 20 || { echo "no tray icon" >&2; exit 1; }
for _ in $(seq "$CHANGES"); do "$PROG/wendelo" --change >/dev/null 2>&1 || true; done
sleep 2
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$app/status")
kill -TERM "$app"; wait "$app" || true
count=$(grep -oE 'ChangeCount = [0-9]+' "$PROG/bench/settings.cfg" | grep -oE '[0-9]+' || echo 0)
echo "  the program after $CHANGES changes at 1920x1080 ($count counted): resident $((rss / 1024)) MB, peak $((hwm / 1024)) MB"
bench_memory_row "idle after $count changes, 1080p" "$rss" "$hwm" 35 "$((count >= CHANGES))"
