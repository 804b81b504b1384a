#!/usr/bin/env bash
# Configures (once) and builds in the given folder. Usage: scripts/build.sh DIR [cmake args...]
set -euo pipefail
dir=$1; shift
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S . -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
fi
cmake --build "$dir" -- --quiet 2>&1 | grep -v '^\[' || true
test "${PIPESTATUS[0]}" -eq 0
