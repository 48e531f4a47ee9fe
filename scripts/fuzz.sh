#!/usr/bin/env bash
# Runs the fuzz targets for longer than the smoke tests of scripts/test.sh.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS for each target (default 600); TARGETs such as door_list (default
# all). FUZZ_JOBS=2 runs two fuzzing processes a target. Each corpus grows in
# build-fuzz/corpus/<target>, a failing input is kept in build-fuzz/found/,
# and the log of each run is in build-fuzz/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
[ $# -gt 0 ] && shift
jobs=${FUZZ_JOBS:-1}

scripts/install-deps.sh test
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVESTREL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j2

# The targets that write a scratch file do so in memory where the machine allows.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in build-fuzz/fuzz/*_fuzz; do
    name=$(basename "$binary")
    targets+=("${name%_fuzz}")
  done
fi

mkdir -p build-fuzz/found build-fuzz/logs
failed=()
total=0
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  log=build-fuzz/logs/$target.log
  mkdir -p "$corpus"
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs")
  echo "== $target: $seconds s"
  if build-fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
      -print_final_stats=1 "${parallel[@]}" -artifact_prefix="build-fuzz/found/$target-" \
      "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    :
  else
    failed+=("$target")
    grep -E "fuzz check failed|unexpected failure|ERROR:|Test unit written" "$log" || true
  fi
  # One process prints its count at the end; in fork mode the parent reports each job's.
  runs=$(grep -oE "stat::number_of_executed_units: [0-9]+|DONE.* #[0-9]+|^#[0-9]+" "$log" | tail -1 | grep -oE "[0-9]+$" || echo 0)
  total=$((total + runs))
  echo "   $runs executions, corpus $(find "$corpus" -type f | wc -l) inputs"
done
echo "== $total executions in all"

if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]} (inputs in build-fuzz/found/)" >&2
  exit 1
fi
