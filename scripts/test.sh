#!/usr/bin/env bash
# Builds Tindlebay with its tests (installing what they need) and runs every test
# headless: one Xvfb display with Mesa's software OpenGL serves all of them.
# -noreset: Xvfb otherwise resets whenever its last client leaves, and a test that
# opens its window during that reset fails with "Couldn't open X11 display".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_BUILD_TESTS=ON -DTINDLEBAY_BUILD_BENCHMARKS=ON
cmake --build build -j "$(nproc)"
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +extension RANDR -nolisten tcp -noreset" \
  ctest --test-dir build --output-on-failure -j "$(nproc)"
