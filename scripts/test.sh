#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON >/dev/null
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
