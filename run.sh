#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts Wendelo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build
scripts/build.sh build
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop session found (DISPLAY and WAYLAND_DISPLAY are unset)."
  echo "Wendelo lives in the tray of a desktop session. To try it under a virtual display:"
  echo "  Xvfb :5 -screen 0 1280x1024x24 & DISPLAY=:5 trayer & DISPLAY=:5 build/bin/wendelo"
  exit 0
fi
exec build/bin/wendelo "$@"
