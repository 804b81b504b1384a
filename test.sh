#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
scripts/build.sh build -DWENDELO_REQUIRE_ALL_FORMATS=ON
cd build && ctest --output-on-failure -j2 "$@"
