#!/usr/bin/env bash
# `./run.sh --virtual` without its install and build steps: the virtual desktop changes the
# background, opens the tray menu (the script fails otherwise), saves a screenshot of the whole
# desktop, says where it is, and leaves no display or file of its own behind.
# Usage: virtual_desktop.sh SOURCE_DIR BIN_DIR OUT_DIR
set -euo pipefail
SRC=$1
BIN=$2
OUT=$3/screenshots/virtual-desktop.png
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$LOG" >&2
  exit 1
}
rm -f "$OUT"
"$SRC/scripts/virtual-desktop.sh" "$BIN" "$OUT" >"$LOG" 2>&1 || fail "virtual desktop failed"
grep -qx "Screenshot: $OUT" "$LOG" || fail "the screenshot's place was not printed"
[[ $(identify -format '%m %wx%h' "$OUT") == "PNG 1280x800" ]] || fail "screenshot is $(identify "$OUT")"
disp=$(sed -n 's/^Virtual display :\([0-9]*\):.*/\1/p' "$LOG")
[[ -n $disp ]] || fail "the display was not named"
[[ ! -e /tmp/.X$disp-lock && ! -e /tmp/.X11-unix/X$disp ]] || fail "display :$disp is still running"
xdpyinfo -display ":$disp" >/dev/null 2>&1 && fail "display :$disp still answers"
echo "virtual desktop: passed"
