#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) in build-fuzz and runs each for a
# bounded time, starting from its seeds and fixed findings. New inputs the fuzzer keeps go to
# build-fuzz/work/, never into the repository. Fails when any target finds something; the
# input is left in build-fuzz/findings/ and its path printed.
# Usage: scripts/fuzz.sh [SECONDS_EACH [TARGET...]]   (default 50 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-50}
shift || true
dir=build-fuzz
if [[ ! -f "$dir/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWENDELO_FUZZ=ON >/dev/null
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --build "$dir" --target fuzz_all >"$log" 2>&1; then
  grep -v '^\[[0-9]*/[0-9]*\] ' "$log" >&2 || true
  exit 1
fi

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=($(cd "$dir/bin" && ls fuzz_* | sed 's/^fuzz_//'))
fi
mkdir -p "$dir/findings"
failed=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/work/$t"
  inputs=("$dir/work/$t")
  for d in fuzz/corpus/$t fuzz/regressions/$t; do
    [[ -d $d ]] && inputs+=("$d")
  done
  # Qt's font machinery keeps its caches to the end: leak checks only where no text is drawn.
  leaks=1
  [[ $t == calendar || $t == svg ]] && leaks=0
  echo "== fuzz_$t for ${seconds}s"
  if QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=$leaks \
    LSAN_OPTIONS=suppressions=fuzz/lsan-suppressions.txt "$dir/bin/fuzz_$t" -max_total_time="$seconds" -timeout=30 \
    -detect_leaks=$leaks -print_final_stats=1 -artifact_prefix="$dir/findings/$t-" "${inputs[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" || true
  else
    # The report: the sanitizer's or the target's message, the stack and where the input is.
    grep -vE '^#[0-9]+\s+(NEW|REDUCE|pulse|INITED|RELOAD)|^INFO:' "$log" | tail -n 80
    echo "FINDING in fuzz_$t: input kept at $(grep -o 'Test unit written to .*' "$log" |
      sed 's/Test unit written to //' | tail -n 1)"
    failed+=("$t")
  fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each without a finding"
