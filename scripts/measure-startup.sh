#!/usr/bin/env bash
# Start-up time of the real game against a bare SDL 1.2 + OpenGL window of the same
# size that presents one frame (bench/startup/BareWindow.cpp), on one private Xvfb
# display, the two run in turn so that both see the same load. Each figure runs from
# process start to process end; the game quits right after its first presented frame
# (TINDLEBAY_QUIT_AFTER_FRAMES=1), so both include their teardown.
# Usage: scripts/measure-startup.sh [runs] [build folder]   (default 20 runs, build/)
# Needs the targets tindlebay and tindlebay-bench-bare-window.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=$(cd "${2:-build}" && pwd)
game=$build/tindlebay
bare=$build/tindlebay-bench-bare-window
for program in "$game" "$bare"; do
  [ -x "$program" ] || { echo "measure-startup: no $program (build it first)"; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
. tests/own_display.sh
start_own_display "$work" || { echo "measure-startup: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export XDG_CONFIG_HOME="$work/config" TINDLEBAY_QUIT_AFTER_FRAMES=1

# Microseconds a command takes from start to exit.
time_run() {
  local start
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || { echo "measure-startup: $* failed" >&2; exit 1; }
  echo $(( ($(date +%s%N) - start) / 1000 ))
}

# One of each first: the settings file gets written and the files are in the page cache.
time_run "$game" -win -w 1280 -h 720 -ns > /dev/null
time_run "$bare" -w 1280 -h 720 > /dev/null
for _ in $(seq 1 "$runs"); do
  echo "game $(time_run "$game" -win -w 1280 -h 720 -ns)"
  echo "bare $(time_run "$bare" -w 1280 -h 720)"
done > "$work/times"

median() { grep "^$1 " "$work/times" | cut -d' ' -f2 | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { grep "^$1 " "$work/times" | cut -d' ' -f2 | sort -n | awk '{ v[NR] = $1 } END { printf "min %.1f ms, max %.1f ms", v[1] / 1000, v[NR] / 1000 }'; }
game_median=$(median game)
bare_median=$(median bare)
awk -v g="$game_median" -v b="$bare_median" -v n="$runs" -v gr="$(range game)" -v br="$(range bare)" 'BEGIN {
  printf "game to its first frame over %d runs: median %.1f ms (%s)\n", n, g / 1000, gr
  printf "bare SDL + GL window over %d runs:     median %.1f ms (%s)\n", n, b / 1000, br
  printf "ratio game / bare: %.2f\n", g / b
}'
