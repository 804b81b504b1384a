#!/usr/bin/env bash
# Picture formats benchmark. Usage: bench/compose/formats.sh [BUILD_DIR] [RUNS]
# Composes the photo-like 6000 x 4000 fixture, encoded as WebP (cwebp -q 85) and HEIC (heif-enc
# -q 85), onto 1920x1080 and 3840x2160 desktops (the whole process, wendelo-compose, no
# calendar) and times each against the best of its peers at the same placed size, run by run:
#  - WebP: `dwebp -scale W H` and vipsthumbnail;
#  - HEIC: heif-convert (it has no scaling: a full decode, written as PNG) and vipsthumbnail.
# WebP's peak memory is held to 160 MB: the 80 MB a picture held whole may take, the desktop
# bitmap and the decoder's state. HEIC has no such target: libheif and libde265 keep their own
# planes and reference pictures beside the decoded one (heif-convert and vipsthumbnail peak as
# high on the same file); the figure is shown.
# Prints the runs and one "ROW" line per comparison for bench/run-all.sh (see bench/lib.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
RUNS=${2:-7}
BIN=$BUILD/bin
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
. bench/lib.sh

for need in "$BIN/wendelo-compose" "$BIN/compose_fixture"; do
  [[ -x $need ]] || { echo "missing $need: build wendelo-compose and compose_fixture" >&2; exit 1; }
done
for tool in /usr/bin/time cwebp dwebp heif-enc heif-convert vipsthumbnail; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh bench installs it)" >&2; exit 1; }
done

echo "making the fixtures (6000 x 4000) ..."
"$BIN/compose_fixture" "$WORK" >/dev/null
cwebp -quiet -q 85 "$WORK/photo.png" -o "$WORK/photo.webp"
heif-enc -q 85 "$WORK/photo.png" -o "$WORK/photo.heic" >/dev/null

# One format onto one desktop: "ours best_peer peak_kb" per run, the peers' commands given as
# strings in which W and H are the placed size.
run_format() {
  local picture=$1 desk=$2 what=$3 target_mb=$4
  shift 4
  local compose=("$BIN/wendelo-compose" "$picture" "$WORK/out.bmp" --desktop "$desk")
  local line W H
  line=$("${compose[@]}" 2>/dev/null) || { echo "wendelo-compose cannot read $picture" >&2; exit 1; }
  W=$(sed -E 's/.* w=([0-9]+).*/\1/' <<<"$line"); H=$(sed -E 's/.* h=([0-9]+).*/\1/' <<<"$line")
  echo
  echo "$what 6000x4000 onto $desk ($line)"
  local peers=() names=() p
  for p in "$@"; do
    peers+=("${p//@W/$W}")
    peers[-1]=${peers[-1]//@H/$H}
    names+=("${p%% *}")
  done
  for p in "${peers[@]}"; do eval "$p" >/dev/null 2>&1 || true; done # page cache warm
  for _ in $(seq "$RUNS"); do
    read -r a peak < <(bench_time_kb "${compose[@]}")
    best=
    for p in "${peers[@]}"; do
      read -r b _ < <(bench_time_kb bash -c "$p")
      [[ -z $best ]] || awk -v b="$b" -v m="$best" 'BEGIN {exit !(b < m)}' && best=$b
    done
    echo "$a $best $peak"
  done | tee "$WORK/pairs" | awk '{printf "  wendelo-compose %s ms (peak %.1f MB), best peer %s ms\n", $1, $3 / 1024, $2}'
  bench_row "$what -> $desk, process" "best of ${names[*]}" 1.0 "$target_mb" <"$WORK/pairs"
}

for desk in 1920x1080 3840x2160; do
  run_format "$WORK/photo.webp" "$desk" WebP 160 \
    "dwebp -quiet -scale @W @H $WORK/photo.webp -ppm -o $WORK/dwebp.ppm" \
    "vipsthumbnail $WORK/photo.webp -s @Wx@H! -o $WORK/vips-webp.v"
  run_format "$WORK/photo.heic" "$desk" HEIC - \
    "heif-convert $WORK/photo.heic $WORK/heif.png" \
    "vipsthumbnail $WORK/photo.heic -s @Wx@H! -o $WORK/vips-heic.v"
done
