#!/usr/bin/env bash
# Composition benchmark. Usage: bench/compose/run.sh [BUILD_DIR] [RUNS]
# Composes a photo-like 6000 x 4000 JPEG and PNG onto 1920x1080 and 3840x2160 desktops with a
# calendar style and times each against its peer, the two interleaved run by run:
#  - JPEG, the whole process (wendelo-compose) against `djpeg -scale M/8 -bmp` into a file, M/8
#    the least scale that still covers the placed size (the decoding floor);
#  - JPEG inside the running program (compose_bench, Qt and the fonts already up) against
#    `djpeg -scale M/8` to /dev/null;
#  - PNG (wendelo-compose) against vipsthumbnail to the same size;
#  - the blurred fill (position 7) against Auto-fit of the same JPEG at 3840x2160, both in one
#    running program (compose_bench), alternated run by run: the landscape fixture (bars of
#    300 px each side) and a portrait 4000 x 6000 one (bars of 1200 px each side).
# Prints the runs and one "ROW" line per comparison for bench/run-all.sh (see bench/lib.sh).
# Build with the default RelWithDebInfo flags.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
RUNS=${2:-7}
BIN=$BUILD/bin
STYLE="calendars/Light Leaf.cal"
WORK=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
. bench/lib.sh

for need in "$BIN/wendelo-compose" "$BIN/compose_fixture" "$BIN/compose_bench"; do
  [[ -x $need ]] || { echo "missing $need: build wendelo-compose, compose_fixture and compose_bench" >&2; exit 1; }
done
for tool in /usr/bin/time djpeg vipsthumbnail; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh bench installs it)" >&2; exit 1; }
done

echo "making the fixtures (6000 x 4000) ..."
"$BIN/compose_fixture" "$WORK" >/dev/null

# Milliseconds of wall time of a command, output thrown away.
wall_ms() {
  local t0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.1f\n", (b - a) * 1000}'
}

for desk in 1920x1080 3840x2160; do
  compose=("$BIN/wendelo-compose" "$WORK/photo.jpg" "$WORK/out.bmp" --desktop "$desk" --calendar "$STYLE")
  line=$("${compose[@]}" 2>/dev/null)
  W=$(sed -E 's/.* w=([0-9]+).*/\1/' <<<"$line"); H=$(sed -E 's/.* h=([0-9]+).*/\1/' <<<"$line")
  M=8
  for m in 1 2 3 4 5 6 7 8; do
    if (((6000 * m + 7) / 8 >= W && (4000 * m + 7) / 8 >= H)); then M=$m; break; fi
  done
  djpeg_bmp=(djpeg -scale "$M/8" -bmp -outfile "$WORK/djpeg.bmp" "$WORK/photo.jpg")
  djpeg_null=(djpeg -scale "$M/8" -outfile /dev/null "$WORK/photo.jpg")
  echo
  echo "JPEG 6000x4000 onto $desk ($line), djpeg at $M/8"

  # The whole process: wall time and peak memory, interleaved with djpeg -bmp.
  "${compose[@]}" >/dev/null; "${djpeg_bmp[@]}" # page cache warm
  for _ in $(seq "$RUNS"); do
    read -r a peak < <(bench_time_kb "${compose[@]}")
    read -r b _ < <(bench_time_kb "${djpeg_bmp[@]}")
    echo "$a $b $peak"
  done | tee "$WORK/pairs" | awk '{printf "  wendelo-compose %s ms (peak %.1f MB), djpeg -bmp %s ms\n", $1, $3 / 1024, $2}'
  limit=-
  [[ $desk == 1920x1080 ]] && limit=30
  bench_row "JPEG -> $desk, process" "djpeg -scale $M/8 -bmp" 1.0 "$limit" <"$WORK/pairs"

  # Inside one running program, interleaved with djpeg to /dev/null.
  coproc SERVE { "$BIN/compose_bench" "$WORK/photo.jpg" "$WORK/prog.bmp" "$desk" "$STYLE" 0 2>/dev/null; }
  server=$SERVE_PID
  read -r ready <&"${SERVE[0]}"
  [[ $ready == ready ]] || { echo "compose_bench: $ready" >&2; exit 1; }
  for _ in $(seq "$RUNS"); do
    echo go >&"${SERVE[1]}"
    read -r a _ <&"${SERVE[0]}"
    b=$(wall_ms "${djpeg_null[@]}")
    echo "$a $b"
  done >"$WORK/pairs"
  exec {SERVE[1]}>&-
  wait "$server" || true
  server=
  awk '{printf "  in the running program %s ms, djpeg to /dev/null %s ms\n", $1, $2}' "$WORK/pairs"
  bench_row "JPEG -> $desk, in the program" "djpeg -scale $M/8" 1.2 - <"$WORK/pairs"

  # PNG against vipsthumbnail.
  compose=("$BIN/wendelo-compose" "$WORK/photo.png" "$WORK/out.bmp" --desktop "$desk" --calendar "$STYLE")
  line=$("${compose[@]}" 2>/dev/null)
  W=$(sed -E 's/.* w=([0-9]+).*/\1/' <<<"$line"); H=$(sed -E 's/.* h=([0-9]+).*/\1/' <<<"$line")
  vips=(vipsthumbnail "$WORK/photo.png" -s "${W}x${H}!" -o "$WORK/vips.v")
  echo
  echo "PNG 6000x4000 onto $desk ($line)"
  "${vips[@]}"
  for _ in $(seq "$RUNS"); do
    read -r a peak < <(bench_time_kb "${compose[@]}")
    read -r b _ < <(bench_time_kb "${vips[@]}")
    echo "$a $b $peak"
  done | tee "$WORK/pairs" | awk '{printf "  wendelo-compose %s ms (peak %.1f MB), vipsthumbnail %s ms\n", $1, $3 / 1024, $2}'
  bench_row "PNG -> $desk, process" "vipsthumbnail" 0.6 - <"$WORK/pairs"
done

# The blurred fill against Auto-fit of the same picture, in one process, alternated run by run.
mkdir "$WORK/portrait"
"$BIN/compose_fixture" "$WORK/portrait" 4000 6000 >/dev/null
for pic in "$WORK/photo.jpg" "$WORK/portrait/photo.jpg"; do
  [[ $pic == */portrait/* ]] && size="4000x6000" || size="6000x4000"
  echo
  echo "JPEG $size onto 3840x2160, blurred fill against Auto-fit, in the running program"
  "$BIN/compose_bench" "$pic" "$WORK/prog.bmp" 3840x2160 "$STYLE" "$RUNS" 7 1 2>/dev/null >"$WORK/pairs"
  awk '{printf "  blurred fill %s ms, Auto-fit %s ms\n", $1, $2}' "$WORK/pairs"
  bench_row "JPEG $size blurred fill -> 3840x2160" "Auto-fit, same picture" 1.25 - <"$WORK/pairs"
done
