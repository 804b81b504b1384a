#!/usr/bin/env bash
# Soak benchmark: many automatic changes in a row with a calendar style on a 3840x2160 virtual
# X screen (the X root window route), reporting resident memory after change 100 and after the
# last, and whether any change failed.
# Usage: bench/soak/run.sh [BUILD_DIR] [CHANGES]   (default build, 2000)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
CHANGES=${2:-2000}
BIN=$BUILD/bin
for need in "$BIN/soak_bench" "$BIN/compose_fixture"; do
  [[ -x $need ]] || { echo "missing $need: build soak_bench and compose_fixture" >&2; exit 1; }
done
WORK=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Photo-like pictures of several kinds and sizes, so that every change has work to do.
mkdir -p "$WORK/pics/large" "$WORK/pics/small"
"$BIN/compose_fixture" "$WORK/pics/large" >/dev/null
"$BIN/compose_fixture" "$WORK/pics/small" 1280 960 >/dev/null
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [[ -s $WORK/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$WORK/display")
mkdir -p "$WORK/home/.config" "$WORK/runtime" && chmod 700 "$WORK/runtime"
# A plain X11 session: no desktop's settings service, the root window gets the picture.
env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
  HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/runtime" \
  QT_QPA_PLATFORM=xcb "$BIN/soak_bench" "$PWD/$BIN" "$WORK/pics" "$CHANGES" "Light Leaf"
