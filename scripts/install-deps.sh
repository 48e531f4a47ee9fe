#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing, with
# "package", building the .deb, with "hosts", the real BBS hosts, with
# "bench", benchmarking) needs.
set -euo pipefail

packages=(g++ cmake ninja-build)
# vlview: PNG pictures, and the fonts it compiles in (the 8 x 8 graphics font of
# Free Pascal's graph unit and of a VGA BIOS, the Hershey fonts).
packages+=(libpng-dev fp-units-gfx-3.2.2 seabios hershey-fonts-data)
if [ "${1:-}" = test ]; then
  packages+=(libgtest-dev libgmock-dev python3 clang libclang-rt-14-dev clang-format-14)
  # The Windows build and its tests under wine: GoogleTest is built from its source.
  # libpng for it comes from Debian's source tarball (scripts/build-libpng-windows.sh).
  packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64 curl)
  # vlview's web page drawn by a real browser, in a font with line-drawing glyphs.
  packages+=(chromium fonts-dejavu-core)
  # The manual pages linted; the .deb checked, installed and looked up with man.
  packages+=(mandoc lintian man-db)
fi
# The .deb: dpkg-buildflags, dpkg-shlibdeps, and file for CPack.
if [ "${1:-}" = test ] || [ "${1:-}" = package ]; then
  packages+=(dpkg-dev file)
fi
# scripts/test-hosts.sh: the hosts' own builds (ENiGMA½ on Node.js with sharp,
# WWIV in C++) and the scripted telnet caller with its terminal model.
if [ "${1:-}" = hosts ]; then
  packages+=(python3 python3-pyte git build-essential libvips-dev)
  command -v npm >/dev/null || packages+=(nodejs npm)
  packages+=(libfmt-dev libcereal-dev rapidjson-dev nlohmann-json3-dev libcpp-httplib-dev libncurses-dev zlib1g-dev)
fi
# scripts/benchmark.sh and the profiling of docs/performance.md.
if [ "${1:-}" = bench ]; then
  packages+=(libbenchmark-dev hyperfine time valgrind strace)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
