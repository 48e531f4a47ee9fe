#!/usr/bin/env bash
# libpng for the Windows build of vlview: Debian packages none for mingw-w64,
# so it is built here, static, from Debian's own source tarball (checked by
# its SHA-256) against Debian's mingw-w64 zlib. Installed in
# build-win/libpng; done once.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix="$PWD/build-win/libpng"
[ -f "$prefix/lib/libpng16.a" ] && exit 0

url=http://deb.debian.org/debian/pool/main/libp/libpng1.6/libpng1.6_1.6.39.orig.tar.gz
sha256=a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441
work="$PWD/build-win/libpng-source"
mkdir -p "$work"
tarball="$work/libpng1.6_1.6.39.orig.tar.gz"
[ -f "$tarball" ] || curl -sSfL -o "$tarball" "$url"
echo "$sha256  $tarball" | sha256sum -c --quiet
tar xzf "$tarball" -C "$work"

cmake -S "$work/libpng-1.6.39" -B "$work/build" -G Ninja --toolchain "$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
  -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include >/dev/null
cmake --build "$work/build" -j2 >/dev/null
cmake --install "$work/build" >/dev/null
