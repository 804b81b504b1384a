#!/usr/bin/env bash
# Runs every benchmark that has a peer, each interleaved with it (ours, peer, ours, peer ...),
# and prints one table: medians, the run-by-run ratio (least and median), peak memory, target.
# Usage: bench/run-all.sh [BUILD_DIR] [RUNS]     (build dir in RelWithDebInfo; default build, 7)
# Needs djpeg, dwebp, heif-convert, vipsthumbnail, Xvfb, trayer, xdotool, xwininfo, xwallpaper, feh
# and ImageMagick (scripts/deps.sh bench).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-7}
BIN=$(cd "$BUILD/bin" && pwd)
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT

echo "load before: $(uptime)"
echo "== composition"
bench/compose/run.sh "$BUILD" "$RUNS" | tee -a "$LOG"
echo "== picture formats"
bench/compose/formats.sh "$BUILD" "$RUNS" | tee -a "$LOG"
echo "== folder scan"
{
  "$BIN/bench_scan" "" "$RUNS" 30 | tee "$LOG.scan"
  . bench/lib.sh
  awk '/^pair/ {print $2, $3}' "$LOG.scan" | bench_row "folder scan, 30 % pictures" "find -printf %P, sort -f" 0.5 -
  awk '/^pair/ {print $2, $4}' "$LOG.scan" | bench_row "folder scan, peer stats every file" "find -printf '%s %p', sort -f" - -
  rm -f "$LOG.scan"
} | tee -a "$LOG"
echo "== time to pixels"
for size in 1920x1080 3840x2160; do
  for kind in jpg png; do
    bench/pixels/run.sh "$BIN" "$RUNS" "$size" "$kind" | tee -a "$LOG"
  done
done
echo "== start-up and idle"
bench/startup/run.sh "$BIN" "$RUNS" 100 | tee -a "$LOG"
echo "load after: $(uptime)"

echo
{
  echo "what|ours ms|peer|peer ms|ratio min|ratio median|peak MB|target|verdict"
  grep '^ROW|' "$LOG" | cut -d'|' -f2-
} | column -t -s'|'
