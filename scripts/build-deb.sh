#!/usr/bin/env bash
# Builds the Debian package, build-deb/packages/vestrel_VERSION_ARCH.deb, from
# programs built as Debian builds its own: linked to the shared libraries
# (dpkg-shlibdeps works out Depends) with Debian's hardening flags.
# Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF -DVESTREL_STATIC_PROGRAMS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
cmake --build build-deb -j2
(cd build-deb && cpack -G DEB >/dev/null)
ls build-deb/packages/*.deb
