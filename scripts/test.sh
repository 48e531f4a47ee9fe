#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test through ctest:
# the normal build, then the Debian package, then the Windows build under
# wine, then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short smoke run of
# each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2 -LE windows

# The .deb (scripts/build-deb.sh) checked by lintian, installed, run from
# PATH and removed; skipped, and said so, when not run as root.
scripts/build-deb.sh -DVESTREL_PACKAGE_TEST=ON
ctest --test-dir build-deb --output-on-failure -L package

# The same suite built for Windows and run under wine, then Linux and
# Windows nodes at once on one work directory.
scripts/test-windows.sh

cmake -S . -B build-asan -G Ninja -DBUILD_TESTING=ON -DVESTREL_SANITIZE=ON >/dev/null
cmake --build build-asan -j2
# A sanitizer's finding in a program that a test runs ends it with status 86,
# which no test expects, so the finding cannot pass for an ordinary failure.
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:exitcode=86 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j2

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVESTREL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j2
ctest --test-dir build-fuzz --output-on-failure -j2
