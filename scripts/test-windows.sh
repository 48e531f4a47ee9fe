#!/usr/bin/env bash
# The Windows programs and the test suite cross-built with mingw-w64, and the
# suite run under wine through ctest. One persistent wineserver and one
# fresh prefix for the run, their standard streams on /dev/null (a service
# that inherits a pipe keeps it open, and whatever reads that pipe hangs).
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX="$PWD/build-win/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

mkdir -p build-win
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap '"$wineserver" -k </dev/null >/dev/null 2>&1 || true' EXIT
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot -i </dev/null >/dev/null 2>&1

scripts/build-libpng-windows.sh
# The zip's optimisation without the debug information, which no test reads
# (and cpack strips from the zip).
cmake --preset windows -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "$@" >/dev/null
cmake --build build-win -j2
# A program under wine now and then dies before its first line, with no
# output at all; a second try tells that apart from a real failure, which
# fails both times.
ctest --test-dir build-win --output-on-failure -j2 --repeat until-pass:2

# Linux nodes (build/) and Windows nodes (build-win/) at once, when the
# Linux build is there (scripts/test.sh windows makes it). These tests skip
# only without the Windows programs: a skip here would hide them.
if [ -d build/tests ]; then
  # The mixed nodes race each other on purpose and run alone; the rest, the
  # same bytes from both builds, two at a time.
  export VESTREL_WINDOWS_BIN="$PWD/build-win/bin"
  { ctest --test-dir build --output-on-failure -L windows -R '^MixedNodes\.' &&
    ctest --test-dir build --output-on-failure -L windows -E '^MixedNodes\.' -j2; } | tee build-win/beside-linux.log
  if grep -qE '\*\*\*Skipped|\[  SKIPPED \]' build-win/beside-linux.log; then
    echo "test-windows.sh: a test beside the Linux build was skipped" >&2
    exit 1
  fi
else
  echo "No Linux build in build/: the Linux and Windows nodes at once were not run"
fi
