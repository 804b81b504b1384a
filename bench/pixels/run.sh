#!/usr/bin/env bash
# Time to pixels under Xvfb: from the command to the moment a probe pixel of the root window
# changes (root_probe, 5 ms polls), for a running Wendelo changed by "wendelo --change" and,
# interleaved with it, for "xwallpaper --zoom" and "feh --bg-fill" given the same kind of
# picture (a 6000x4000 photo-like JPEG or PNG). Wendelo fills the screen as they do (fit to the
# width, no calendar); each command's picture differs from the one on the screen before it.
# Then the running copy's peak and idle memory.
# Usage: bench/pixels/run.sh [BIN_DIR] [RUNS] [WIDTHxHEIGHT] [jpg|png]
# Prints "ROW" lines for bench/run-all.sh (see bench/lib.sh). Needs xwallpaper and feh
# (scripts/deps.sh bench).
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
RUNS=${2:-7}
SIZE=${3:-1920x1080}
KIND=${4:-jpg}
for need in wendelo compose_fixture root_probe; do
  [[ -x $BIN/$need ]] || { echo "missing $BIN/$need" >&2; exit 1; }
done
for peer in xwallpaper feh; do
  command -v "$peer" >/dev/null || { echo "missing $peer: scripts/deps.sh bench" >&2; exit 1; }
done
. "$(dirname "$0")/../lib.sh"
WORK=$(mktemp -d)
USER=bench SCREEN=${SIZE}x24 NO_TRAY=1
. "$(dirname "$0")/../../tests/shell/tray-session.sh"

# Four pictures of the same kind and size: two for Wendelo's folder, two for the peers.
mkdir -p "$WORK/ours" "$WORK/peers" "$WORK/gen"
"$BIN/compose_fixture" "$WORK/gen" >/dev/null
convert "$WORK/gen/photo.$KIND" -quality 90 "$WORK/ours/a.$KIND"
convert "$WORK/gen/photo.$KIND" -negate -quality 90 "$WORK/ours/b.$KIND"
convert "$WORK/gen/photo.$KIND" -modulate 100,100,166 -quality 90 "$WORK/peers/p1.$KIND"
convert "$WORK/peers/p1.$KIND" -negate -quality 90 "$WORK/peers/p2.$KIND"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/ours" >"$PROG/bench/folderlist.cfg"
printf '<fn>%s</fn><pos>3</pos>\r\n<fn>%s</fn><pos>3</pos>\r\n' "$WORK/ours/a.$KIND" \
  "$WORK/ours/b.$KIND" >"$PROG/bench/bglist.cfg"
printf 'object TSettings\r\n  BGChanger = chgDisabled\r\n  FirstTimeRunning = False\r\n  AutoRun = False\r\nend\r\n' \
  >"$PROG/bench/settings.cfg"

"$PROG/wendelo" >/dev/null 2>&1 &
app=$!
# Up once it answers a command (pause and resume leave nothing changed).
wait_for '"$PROG/wendelo" --pause >/dev/null 2>&1' 20 || { echo "wendelo did not start" >&2; exit 1; }
"$PROG/wendelo" --resume >/dev/null 2>&1
W=${SIZE%x*} H=${SIZE#*x}
probe() { "$BIN/root_probe" $((W / 3)) $((H / 3)) 20000 "$@"; }
probe "$PROG/wendelo" --change >/dev/null # caches warm on every side
probe xwallpaper --zoom "$WORK/peers/p1.$KIND" >/dev/null
probe feh --no-fehbg --bg-fill "$WORK/peers/p2.$KIND" >/dev/null
xw=() fe=()
for i in $(seq "$RUNS"); do
  a=$(probe "$PROG/wendelo" --change)
  b=$(probe xwallpaper --zoom "$WORK/peers/p$((i % 2 + 1)).$KIND")
  c=$(probe feh --no-fehbg --bg-fill "$WORK/peers/p$(((i + 1) % 2 + 1)).$KIND")
  echo "  $SIZE $KIND: wendelo $a ms, xwallpaper $b ms, feh $c ms"
  xw+=("$a $b") fe+=("$a $c")
done
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$app/status")
sleep 2
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
kill -TERM "$app"; wait "$app" || true
printf '%s\n' "${xw[@]}" | awk -v k="$hwm" '{print $1, $2, k}' |
  bench_row "time to pixels, $KIND -> $SIZE (ms)" "xwallpaper --zoom" 0.8 -
printf '%s\n' "${fe[@]}" | bench_row "time to pixels, $KIND -> $SIZE (ms)" "feh --bg-fill" 0.8 -
bench_memory_row "idle after $KIND changes, $SIZE" "$rss" "$hwm" 35 1
