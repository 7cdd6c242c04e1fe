#!/usr/bin/env bash
# Start-up time of the real game: process start to its first presented frame (the
# game quits right after it; the figure includes that quit, so it is an upper bound).
# Usage: scripts/measure-startup.sh [runs]   (needs a built build/tindlebay and xvfb-run)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
game=$PWD/build/tindlebay
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
cat > "$config/run.sh" <<INNER
set -e
export XDG_CONFIG_HOME="$config" TINDLEBAY_QUIT_AFTER_FRAMES=1
"$game" -win -w 1280 -h 720 -ns > /dev/null 2>&1   # first run writes the settings file
for i in \$(seq 1 $runs); do
  start=\$(date +%s%N)
  "$game" -win -w 1280 -h 720 -ns > /dev/null 2>&1
  echo \$(( (\$(date +%s%N) - start) / 1000 ))
done
INNER
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +extension RANDR -nolisten tcp -noreset" bash "$config/run.sh" |
  sort -n | awk '{ v[NR] = $1 } END { printf "start-up to first frame over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", NR, v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'
