#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts Wendelo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build
scripts/build.sh build
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop session found (DISPLAY and WAYLAND_DISPLAY are unset)."
  echo "To try Wendelo under a virtual display:  xvfb-run -a -s '-screen 0 1280x1024x24' build/bin/wendelo"
fi
exec build/bin/wendelo "$@"
