#!/usr/bin/env bash
# Configures (once) and builds in the given folder, quietly unless something fails.
# Usage: scripts/build.sh DIR [cmake args...]
set -euo pipefail
dir=$1; shift
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S . -B "$dir" -G Ninja -Wno-dev "$@" >/dev/null
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --build "$dir" >"$log" 2>&1; then
  grep -v '^\[[0-9]*/[0-9]*\] ' "$log" >&2 || true
  exit 1
fi
