#!/usr/bin/env bash
# Builds the Debian package, build-deb/packages/vestrel_VERSION_ARCH.deb, from
# programs built as Debian builds its own: linked to the shared libraries
# (dpkg-shlibdeps works out Depends) with Debian's hardening flags.
# Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Debian's flags but -g: cpack strips the programs (CPACK_STRIP_FILES) and the
# package has no debug symbols beside it, so the debug information would be
# made only to be thrown away. -g changes no code that the compiler makes.
cxxflags=$(dpkg-buildflags --get CXXFLAGS | sed -E 's/(^| )-g( |$)/ /g')
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF -DVESTREL_STATIC_PROGRAMS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >/dev/null
cmake --build build-deb -j2
(cd build-deb && cpack -G DEB >/dev/null)
ls build-deb/packages/*.deb
