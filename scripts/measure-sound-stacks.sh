#!/usr/bin/env bash
# Measures the game's sound on each sound stack with tests/audio_device/server_cycles.sh
# (no time limit applied): per stack the sound-back times over the cycles (median and
# maximum), the CPU while the server is away, the bytes on stderr per cycle, and the
# resident memory at the first and the last cycle.
# Usage: [STACKS="jack-kill jack-stall pipewire"] scripts/measure-sound-stacks.sh [BUILD_DIR] [CYCLES] [AWAY_MS]
#   defaults: build, 100 cycles, a killed server kept away 3000 ms
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cycles=${2:-100}
away=${3:-3000}
harness=$PWD/$build/sound_device_harness
[ -x "$harness" ] || { echo "no $harness: cmake --build $build --target sound_device_harness" >&2; exit 1; }
out=$PWD/$build/artifacts/sound-stacks
mkdir -p "$out"
for stack in ${STACKS:-jack-kill jack-stall pipewire}; do
  n=$cycles
  [ "$stack" = jack-stall ] && n=$((cycles < 20 ? cycles : 20)) # six seconds each
  CYCLES=$n AWAY_MS=$away BACK_LIMIT_MS=60000 \
    tests/audio_device/server_cycles.sh "$harness" "$stack" "$out/$stack" > "$out-$stack.log" 2>&1 ||
    { echo "$stack: failed, see $out-$stack.log" >&2; tail -n 5 "$out-$stack.log" >&2; continue; }
  grep -v '^#' "$out/$stack/cycles.txt" | sort -n -k 2 | awk -v stack="$stack" '
    { back[NR] = $2; bytes += $3; cpu += $4; if ($4 > cpumax) cpumax = $4
      if ($1 == 1) first = $5; if ($1 > lastn) { lastn = $1; last = $5 } }
    END {
      median = NR % 2 ? back[(NR + 1) / 2] : (back[NR / 2] + back[NR / 2 + 1]) / 2
      printf "%-10s %3d cycles: back median %d ms, max %d ms; CPU while away mean %.2f%%, max %.2f%%; stderr %.0f B/cycle; RSS %d kB at cycle 1, %d kB at cycle %d (%+d kB)\n",
        stack, NR, median, back[NR], cpu / NR, cpumax, bytes / NR, first, last, lastn, last - first
    }'
done
