#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every file of src/ that the build compiles,
# using that build's compile_commands.json; fails on any warning.
# Usage: scripts/tidy.sh [BUILD_DIR]   (default build-tidy, configured and prepared here)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${1:-build-tidy}
if [[ ! -f "$dir/build.ninja" ]]; then
  cmake -S . -B "$dir" -G Ninja -Wno-dev >/dev/null
fi
# The generated headers (moc, uic) must exist for the sources that include them.
cmake --build "$dir" --target wendelo_ui_autogen wendelo_core_autogen wendelo_platform_autogen \
  wendelo_platform_native_autogen wendelo_platform_fake_autogen -- --quiet >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -quiet -j "$(nproc)" -p "$dir" -header-filter="^$root/src/" \
  "^$root/src/" >"$log" 2>&1 || status=$?
# Only the diagnostics: the runner also echoes each command and clang's warning counts.
grep -E '(warning|error):' "$log" | sort -u || true
if [[ $status -ne 0 ]] || grep -qE '(warning|error):' "$log"; then
  echo "clang-tidy: findings above (full output: rerun scripts/tidy.sh $dir)" >&2
  exit 1
fi
echo "clang-tidy: src/ is clean"
