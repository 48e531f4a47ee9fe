#!/usr/bin/env bash
# The one test command: installs what the tests need, then runs every stage
# in turn through ctest, or only the stages named. Each stage prints its time.
# Usage: scripts/test.sh [--list | STAGE...]
set -euo pipefail
cd "$(dirname "$0")/.."

stages=(normal package windows sanitizers fuzz)
declare -A about=(
  [normal]="the build and its whole suite"
  [package]="the .deb checked by lintian, installed, run from PATH and removed (as root)"
  [windows]="the Windows build and its suite under wine, then Linux and Windows nodes at once"
  [sanitizers]="the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, but what they cannot change"
  [fuzz]="a short smoke run of each fuzz target"
)

usage() {
  echo "Usage: scripts/test.sh [--list | STAGE...]"
  echo "With no STAGE, runs every stage in this order:"
  for stage in "${stages[@]}"; do printf '  %-11s %s\n' "$stage" "${about[$stage]}"; done
}

# The Linux build in build/: the normal stage's suite, and the Linux nodes
# that the windows stage runs beside the Windows ones.
# The programs' own optimisation (-O2, NDEBUG) without the debug information
# that no test reads and that took a quarter of each compile; -g changes no
# code that the compiler makes.
build_linux() {
  cmake -S . -B build -G Ninja -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
  cmake --build build -j2
}

stage_normal() {
  build_linux
  ctest --test-dir build --output-on-failure -j2 -LE windows
}

# Skipped, and said so, when not run as root.
stage_package() {
  scripts/build-deb.sh -DVESTREL_PACKAGE_TEST=ON
  ctest --test-dir build-deb --output-on-failure -L package
}

stage_windows() {
  build_linux
  scripts/test-windows.sh
}

kill_sweeps='^(CrashSafety\.(VestrelKilledBeforeEachSystemCall|WithTheUsageLogKilledBeforeEachSystemCall|EachDirectorySynced|FailingRunKilledBeforeEachSystemCall)|Programs/Save(Killed|Traced)\.)'
soaks='^(UsageLog/ManyNodes\.|CrashSafety\.VestrelKilledAtRandomMoments)'

# One instrumented build serves both stages: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, the suite and the fuzz targets beside it.
build_instrumented() {
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DBUILD_TESTING=ON \
    -DVESTREL_SANITIZE=ON -DVESTREL_FUZZ=ON >/dev/null
  cmake --build build-asan -j2
}

stage_sanitizers() {
  build_instrumented
  # A sanitizer's finding in a program that a test runs ends it with status 86,
  # which no test expects, so the finding cannot pass for an ordinary failure.
  # Left out, as the normal stage proves them and no sanitizer can change
  # them: label "once"; the sweeps that kill a traced program before each of
  # its system calls (what they check is the order of those calls; the same
  # runs, whole, are in the suite here); and the soaks of 3,200 runs of eight
  # nodes at once and of 300 kills at random moments (what they check is the
  # lock and that order again). Here nodes at once and a node waiting for the
  # lock are in shorter tests (Vestrel.NodesAtOnceLoseNoStamp, LockWait*),
  # and what a killed run leaves, a file cut short, is read in the full-disk
  # tests and by the fuzz targets. The soaks were 165 of the stage's 378
  # test seconds.
  ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:exitcode=86 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j2 -LE 'once|fuzz' -E "$kill_sweeps|$soaks"
}

stage_fuzz() {
  build_instrumented
  ctest --test-dir build-asan --output-on-failure -j2 -L fuzz
}

case "${1:-}" in
  --list) printf '%s\n' "${stages[@]}"; exit 0 ;;
  -h | --help) usage; exit 0 ;;
esac
chosen=("${@:-${stages[@]}}")
for stage in "${chosen[@]}"; do
  if [ -z "${about[$stage]+set}" ]; then
    echo "scripts/test.sh: no stage '$stage'" >&2
    usage >&2
    exit 2
  fi
done

scripts/install-deps.sh test
stage=""
trap 'status=$?; [ $status -eq 0 ] || [ -z "$stage" ] || echo "== stage $stage FAILED after $((SECONDS - started)) s" >&2' EXIT
for stage in "${chosen[@]}"; do
  echo "== stage $stage: ${about[$stage]}"
  started=$SECONDS
  "stage_$stage"
  echo "== stage $stage passed in $((SECONDS - started)) s"
done
stage=""
