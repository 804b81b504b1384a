#!/usr/bin/env bash
# End to end: a folder holding only WebP, HEIC, AVIF, JPEG XL, TIFF and SVG pictures, each made by
# its format's own encoder, beside files that only look like pictures. The running program shows
# them one after the other as it is told to change; each time the root window must show the
# picture composed afresh by wendelo-compose, the look-alikes must never be taken and the damaged
# ones are passed over.
# Usage: e2e_formats.sh BIN_DIR OUT_DIR
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=e2e SCREEN=1280x1024x24
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
fail() { echo "FAIL: $*" >&2; [[ -f $WORK/log ]] && cat "$WORK/log" >&2; exit 1; }

if "$BIN/wendelo" --version | grep -q "^Not in this build"; then
  echo "SKIP: this build lacks some picture formats"
  exit 77
fi

# One photograph-like source, then each format from it by its reference encoder.
convert -size 1600x1000 gradient:red-yellow \( -size 1600x1000 gradient:blue-green -rotate 90 \
  -resize 1600x1000! \) -compose multiply -composite -depth 8 "$WORK/source.png"
cwebp -quiet -q 85 "$WORK/source.png" -o "$WORK/pics/a.webp"
heif-enc -q 85 "$WORK/source.png" -o "$WORK/pics/b.heic" >/dev/null
heif-enc -A -q 85 "$WORK/source.png" -o "$WORK/pics/c.avif" >/dev/null
cjxl -d 1 "$WORK/source.png" "$WORK/pics/d.jxl" --quiet 2>/dev/null || cjxl -d 1 "$WORK/source.png" "$WORK/pics/d.jxl" 2>/dev/null
convert "$WORK/source.png" -compress lzw "$WORK/pics/e.tif"
cat >"$WORK/pics/f.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="160" height="100" viewBox="0 0 160 100">
  <rect width="160" height="100" fill="#204080"/>
  <circle cx="80" cy="50" r="40" fill="#f0c020"/>
</svg>
SVG
# Look-alikes: a text named like a picture, and a picture's name with another extension.
echo "not a picture" >"$WORK/pics/g.webp.txt"
cp "$WORK/pics/a.webp" "$WORK/pics/h.webp.bak"
# Damaged ones in the sequence: a HEIC cut short and a JPEG XL with its start overwritten. The
# change passes over them to the next picture and names them.
head -c 3000 "$WORK/pics/b.heic" >"$WORK/pics/b0-cut.heic"
{ head -c 32 /dev/zero; tail -c +33 "$WORK/pics/d.jxl"; } >"$WORK/pics/d0-bad.jxl"
PICTURES=(a.webp b.heic c.avif d.jxl e.tif f.svg)

printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  Sequence = sqSequential\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  AutoRun = False\r\nend\r\n' >"$PROG/e2e/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/e2e/folderlist.cfg"
setting() { grep -a "^  $1 = " "$PROG/e2e/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }

# The root window below the tray panel, pixel by pixel, against a fresh composition of PICTURE.
root_shows() {
  "$BIN/wendelo-compose" "$1" "$WORK/fresh.bmp" --desktop 1280x1024 >/dev/null 2>&1 || return 1
  xwd -root -silent -out "$WORK/root.xwd" &&
    same_pixels "$WORK/root.xwd" 1280x924+0+100 "$WORK/fresh.bmp" 1280x924+0+100
}

"$PROG/wendelo" >"$WORK/log" 2>&1 &
PIDS+=($!)
shown=()
for i in "${!PICTURES[@]}"; do
  if ((i > 0)); then
    "$PROG/wendelo" --change || fail "--change exited $?"
  fi
  # The settings are written when a change is shown; the root is compared with what they name.
  wait_for '[[ $(setting ChangeCount) == $((i + 1)) ]] && root_shows "$(setting CurBGFile)"' 20 ||
    fail "change $((i + 1)): count $(setting ChangeCount), the root does not show '$(setting CurBGFile)'"
  shown+=("$(basename "$(setting CurBGFile)")")
done
xwd -root -silent | convert xwd:- "$OUT/formats-last.png" 2>/dev/null || true
# The tray menu's recent pictures (its fifth item), each with its kind's icon, kept to be looked at.
for w in $(xdotool search --class wendelo); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if ((WIDTH <= 64)); then
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    sleep 1
    xdotool key --delay 100 Down Down Down Down Down Right
    sleep 0.5
    xwd -root -silent | convert xwd:- "$OUT/formats-recent.png" 2>/dev/null || true
    xdotool key Escape Escape
    break
  fi
done
[[ ${shown[*]} == "${PICTURES[*]}" ]] || fail "shown in turn: ${shown[*]}, not ${PICTURES[*]}"
for bad in b0-cut.heic d0-bad.jxl; do
  grep -q "$bad" "$WORK/log" || fail "the change did not name $bad, which it passed over"
done
echo "PASS: ${shown[*]}"
