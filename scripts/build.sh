#!/usr/bin/env bash
# Installs the build tools and builds the five programs into build/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j2 --target vestrel vledit vlconvt vlview vlstats
