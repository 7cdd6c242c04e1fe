#!/usr/bin/env bash
# Starts the game many times, each time drawing a few frames and quitting, and expects
# every run to end with status 0: start-up and shut-down races show up as the odd
# crash that a single start would miss.
set -u
game=$1
runs=${2:-25}
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
for run in $(seq 1 "$runs"); do
  XDG_CONFIG_HOME=$config TINDLEBAY_QUIT_AFTER_FRAMES=3 "$game" -win -w 640 -h 360 -ns > /dev/null 2>&1
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "run $run of $runs ended with status $status"
    exit 1
  fi
done
echo "$runs starts, every one clean"
