#!/usr/bin/env bash
# Composition benchmark. Usage: bench/compose/run.sh [BUILD_DIR] [RUNS]
# Composes a 6000 x 4000 JPEG photo and PNG onto 1920x1080 and 3840x2160 desktops with a
# calendar through wendelo-compose, and measures, side by side, the decoding floor (djpeg at the
# smallest scale that still covers the placed size), vipsthumbnail and ImageMagick's
# convert -resize to the same size. Each figure is the median of RUNS runs: wall time, CPU time
# (user + system) and peak resident memory; "in the running program" is the median of RUNS
# compositions in one process, where Qt and the fonts are already loaded, as they are for every
# change after the first. Build with the default RelWithDebInfo flags.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
RUNS=${2:-5}
BIN=$BUILD/bin
STYLE="calendars/Light Leaf.cal"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

for need in "$BIN/wendelo-compose" "$BIN/compose_fixture" "$BIN/compose_bench"; do
  [[ -x $need ]] || { echo "missing $need: build wendelo-compose, compose_fixture and compose_bench" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (Debian package 'time')" >&2; exit 1; }
have() { command -v "$1" >/dev/null 2>&1; }
IM=$(command -v convert-im6.q16 || command -v magick || true)

echo "making the fixtures (6000 x 4000) ..."
"$BIN/compose_fixture" "$WORK"

# Median of RUNS runs of a command: "wall cpu maxrss_kb".
measure() {
  local i
  for ((i = 0; i < RUNS; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$WORK/t" "$@" >/dev/null 2>&1 || true
    awk '{printf "%.3f %.3f %d\n", $1, $2 + $3, $4}' "$WORK/t"
  done | sort -n | awk -v n="$RUNS" '{w[NR]=$1; c[NR]=$2; m[NR]=$3}
    END {m2=int((n+1)/2); printf "%s %s %s\n", w[m2], c[m2], m[m2]}'
}

row() { # name wall cpu mem
  printf "  %-34s %8.3f s %8.3f s %9.1f MB\n" "$1" "$2" "$3" "$(echo "$4" | awk '{print $1/1024}')"
}

for desk in 1920x1080 3840x2160; do
  DW=${desk%x*}; DH=${desk#*x}
  for pic in photo.jpg photo.png; do
    line=$("$BIN/wendelo-compose" "$WORK/$pic" "$WORK/out.bmp" --desktop "$desk" --calendar "$STYLE")
    W=$(sed -E 's/.* w=([0-9]+).*/\1/' <<<"$line"); H=$(sed -E 's/.* h=([0-9]+).*/\1/' <<<"$line")
    echo
    echo "$pic onto $desk ($line)"
    printf "  %-34s %10s %10s %12s\n" "" "wall" "cpu" "peak memory"
    read -r cw cc cm < <(measure "$BIN/wendelo-compose" "$WORK/$pic" "$WORK/out.bmp" --desktop "$desk" --calendar "$STYLE")
    row "wendelo-compose" "$cw" "$cc" "$cm"
    # The same composition inside a running program (Qt and fonts already up), per change.
    read -r pw pc < <("$BIN/compose_bench" "$WORK/$pic" "$WORK/out.bmp" "$desk" "$STYLE" "$RUNS" 2>/dev/null)
    printf "  %-34s %8.3f s %8.3f s %12s\n" "  in the running program" "$(awk "BEGIN{print $pw/1000}")" "$(awk "BEGIN{print $pc/1000}")" "-"
    M=8
    if [[ $pic == photo.jpg ]]; then
      for m in 1 2 3 4 5 6 7 8; do
        if (( (6000 * m + 7) / 8 >= W && (4000 * m + 7) / 8 >= H )); then M=$m; break; fi
      done
      if have djpeg; then
        read -r dw dc dm < <(measure djpeg -scale "$M/8" -outfile /dev/null "$WORK/$pic")
        row "djpeg -scale $M/8 (floor)" "$dw" "$dc" "$dm"
      else
        echo "  djpeg: missing (Debian package libjpeg-turbo-progs)"
      fi
    fi
    if have vipsthumbnail; then
      read -r vw vc vm < <(measure vipsthumbnail "$WORK/$pic" -s "${W}x${H}!" -o "$WORK/vips.v")
      row "vipsthumbnail" "$vw" "$vc" "$vm"
    else
      echo "  vipsthumbnail: missing (Debian package libvips-tools)"; vw=""
    fi
    if [[ -n $IM ]]; then
      read -r iw ic im < <(measure "$IM" "$WORK/$pic" -resize "${W}x${H}!" "$WORK/im.bmp")
      row "ImageMagick convert -resize" "$iw" "$ic" "$im"
    else
      echo "  ImageMagick: missing (Debian package imagemagick)"; iw=""
    fi
    # Memory budget: the decoded picture at the scale used, two desktop-sized bitmaps, 30 MB.
    if [[ $pic == photo.jpg ]]; then SW=$(( (6000 * M + 7) / 8 )); SH=$(( (4000 * M + 7) / 8 )); else SW=6000; SH=4000; fi
    budget=$(( (SW * SH * 3 + 2 * DW * DH * 3) / 1024 + 30 * 1024 ))
    verdict() { if awk "BEGIN{exit !($1)}"; then echo "met"; else echo "MISSED"; fi; }
    echo "  targets:"
    echo "    memory below $((budget / 1024)) MB: $(verdict "$cm < $budget")"
    if [[ $pic == photo.jpg ]]; then
      [[ -n ${dw:-} ]] && echo "    within 1.5 x djpeg (wall $(awk "BEGIN{printf \"%.2f\", $cw/$dw}") x, cpu $(awk "BEGIN{printf \"%.2f\", $cc/$dc}") x; in the program $(awk "BEGIN{printf \"%.2f\", $pw/1000/$dw}") x): $(verdict "$cw <= 1.5 * $dw")"
      [[ -n $vw ]] && echo "    faster than vipsthumbnail: $(verdict "$cw < $vw")"
      [[ -n $iw ]] && echo "    3 x faster than ImageMagick ($(awk "BEGIN{printf \"%.1f\", $iw/$cw}") x): $(verdict "3 * $cw <= $iw")"
    else
      [[ -n $vw ]] && echo "    no slower than vipsthumbnail: $(verdict "$cw <= $vw")"
    fi
  done
done
