#!/usr/bin/env bash
# Builds Tindlebay (installing what it needs) and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_BUILD_TESTS=OFF -DTINDLEBAY_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build --target tindlebay -j "$(nproc)"
exec build/tindlebay "$@"
