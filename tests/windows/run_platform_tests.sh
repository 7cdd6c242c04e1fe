#!/usr/bin/env bash
# Builds the Windows platform layer's tests with mingw-w64 (no third-party library
# needed) and runs them under Wine: headless, as whoever runs it, with no standard
# input, in a Wine prefix of their own, on an X server of their own whose screen size
# the tests check against.
# Usage: tests/windows/run_platform_tests.sh [BUILD_DIR]
#   BUILD_DIR defaults to build-windows-platform in the source tree. The Wine prefix is
#   BUILD_DIR/wineprefix unless TINDLEBAY_WINEPREFIX names another; it is made once.
# Needs (scripts/deps.sh test): g++-mingw-w64-x86-64-posix, wine, wine64, xvfb.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$source_dir/build-windows-platform}

cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DTINDLEBAY_PLATFORM_ONLY=ON -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$build" -j2 >&2

export WINEPREFIX=${TINDLEBAY_WINEPREFIX:-$build/wineprefix}
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A size no default would give, so the test sees the real screen's figures.
screen=1600x900
export TINDLEBAY_EXPECTED_SCREEN=$screen

# Wine's desktop takes the screen size of the display it starts on: the prefix is made
# and the tests run on the same X server, and Wine is shut down before it goes away.
"$source_dir/tests/with_display.sh" -s "-screen 0 ${screen}x24" bash -c '
  set -euo pipefail
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX" >&2
    wine wineboot -i >&2
  fi
  status=0
  ctest --test-dir "$1" --output-on-failure || status=$?
  wineserver -k || true
  wineserver -w || true
  exit $status
' run_platform_tests "$build" </dev/null
