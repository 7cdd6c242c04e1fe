#!/usr/bin/env bash
# Builds the Debian package tindlebay_<version>_amd64.deb (installing what it needs) and
# prints its path as the last line.
# Usage: scripts/package.sh [build-dir]   (default build-package)
#
# The package has its own build folder: Debian's flags and the games layout
# (/usr/games, /usr/lib/games/tindlebay, /usr/share/games/tindlebay) are set when it is
# configured, and no tests or benchmarks are built into it. A build folder given relative
# is taken from the folder the script is called in.
set -euo pipefail
build=${1:-$(dirname "$0")/../build-package}
case $build in /*) ;; *) build=$PWD/$build ;; esac
cd "$(dirname "$0")/.."
scripts/deps.sh package

# Compiler and linker flags as Debian builds its own packages, hardening included. The
# build type None adds no flags of its own, so optimisation and debug information are
# what dpkg-buildflags says. The font is a link to fonts-sil-charis's Charis SIL Bold.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None \
  -DTINDLEBAY_BUILD_TESTS=OFF -DTINDLEBAY_BUILD_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DTINDLEBAY_INSTALL_BINDIR=games \
  -DTINDLEBAY_INSTALL_LIBDIR=lib/games/tindlebay \
  -DTINDLEBAY_INSTALL_DATADIR=share/games/tindlebay \
  -DTINDLEBAY_INSTALL_FONT_LINK=share/fonts/truetype/charis/CharisSIL-Bold.ttf
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }

version=$(sed -n 's/^CPACK_PACKAGE_VERSION:*[A-Z]*=//p; s/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$(cd "$build" && pwd)/tindlebay_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package.sh: no $deb was made" >&2; exit 1; }
echo "$deb"
