#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts Wendelo.
# Usage: ./run.sh [program options]   in a desktop session
#        ./run.sh --virtual           anywhere: a virtual desktop, one change and a screenshot
set -euo pipefail
cd "$(dirname "$0")"
if [[ "${1:-}" == --virtual ]]; then
  scripts/deps.sh virtual
  scripts/build.sh build
  exec scripts/virtual-desktop.sh build/bin "$PWD/build/screenshots/virtual-desktop.png"
fi
scripts/deps.sh build
scripts/build.sh build
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop session found (DISPLAY and WAYLAND_DISPLAY are unset)."
  echo "Wendelo lives in the tray of a desktop session; start ./run.sh from a terminal there."
  echo "To see it here instead, on a virtual display with a window manager and a tray host:"
  echo "  ./run.sh --virtual"
  echo "changes the background once, saves a screenshot of that desktop with the tray menu open,"
  echo "prints where it is and stops everything it started."
  exit 0
fi
exec build/bin/wendelo "$@"
