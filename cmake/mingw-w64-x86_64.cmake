# Cross-compiles for 64-bit Windows with Debian's mingw-w64 toolchain.
#
# The -posix compilers are the ones with std::thread and std::mutex (the default win32
# thread model has neither). Libraries are looked for only in mingw-w64's own root and in
# the prefix the cross-built third-party libraries were installed into, which is named by
# TINDLEBAY_MINGW_PREFIX (a cache variable, or the environment variable of the same name;
# scripts/build-windows-deps.sh prints it). pkg-config reads only that prefix's .pc files:
# the host's would hand Linux flags to the Windows build.
#
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#              -DTINDLEBAY_MINGW_PREFIX=/path/to/prefix ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TINDLEBAY_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TINDLEBAY_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TINDLEBAY_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TINDLEBAY_MINGW_TRIPLE}-windres REQUIRED)

# Try-compile projects re-read this file in a fresh scope: the environment carries the
# prefix across.
if(NOT TINDLEBAY_MINGW_PREFIX AND DEFINED ENV{TINDLEBAY_MINGW_PREFIX})
  set(TINDLEBAY_MINGW_PREFIX "$ENV{TINDLEBAY_MINGW_PREFIX}")
endif()
set(TINDLEBAY_MINGW_PREFIX "${TINDLEBAY_MINGW_PREFIX}" CACHE PATH
  "Prefix holding the cross-built third-party libraries")
set(ENV{TINDLEBAY_MINGW_PREFIX} "${TINDLEBAY_MINGW_PREFIX}")

set(CMAKE_FIND_ROOT_PATH /usr/${TINDLEBAY_MINGW_TRIPLE})
if(TINDLEBAY_MINGW_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${TINDLEBAY_MINGW_PREFIX}")
  set(ENV{PKG_CONFIG_LIBDIR} "${TINDLEBAY_MINGW_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  # The prefix stands where /usr does on Linux: <SDL/SDL.h> is found from its include
  # folder, as the libraries' own pkg-config flags name only their subfolders.
  set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${TINDLEBAY_MINGW_PREFIX}/include")
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${TINDLEBAY_MINGW_PREFIX}/include")
else()
  # No prefix: pkg-config finds nothing rather than the host's libraries.
  set(ENV{PKG_CONFIG_LIBDIR} "/nonexistent")
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the Windows test programs through Wine.
find_program(TINDLEBAY_WINE NAMES wine wine64)
if(TINDLEBAY_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TINDLEBAY_WINE}")
endif()
