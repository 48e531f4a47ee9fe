# Native 64-bit Windows console programs, cross-built on Debian with
# mingw-w64 (the POSIX-threads variant, which std::thread needs):
#   cmake -S . -B build-win -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Debian's mingw-w64 libraries, and any given on the command line (libpng).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLL beside the programs: the C and C++ runtimes and winpthreads go in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under wine; a persistent wineserver keeps each start to a few
# tens of milliseconds (scripts/test-windows.sh starts one).
find_program(VESTREL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VESTREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VESTREL_WINE})
endif()
