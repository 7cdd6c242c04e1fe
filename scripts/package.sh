#!/usr/bin/env bash
# Builds the Debian package tindlebay_<version>_amd64.deb (installing what it needs) and
# prints its path as the last line.
# Usage: scripts/package.sh [build-dir]   (default build-package)
#
# The package has its own build folder: Debian's hardening flags and the games layout
# (/usr/games, /usr/lib/games/tindlebay, /usr/share/games/tindlebay) are set when it is
# configured, and no tests or benchmarks are built into it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
build=${1:-build-package}

# Compiler and linker flags as Debian builds its own packages, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINDLEBAY_BUILD_TESTS=OFF -DTINDLEBAY_BUILD_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DTINDLEBAY_INSTALL_BINDIR=games \
  -DTINDLEBAY_INSTALL_LIBDIR=lib/games/tindlebay \
  -DTINDLEBAY_INSTALL_DATADIR=share/games/tindlebay
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }

version=$(sed -n 's/^CPACK_PACKAGE_VERSION:*[A-Z]*=//p; s/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$PWD/$build/tindlebay_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package.sh: no $deb was made" >&2; exit 1; }
echo "$deb"
