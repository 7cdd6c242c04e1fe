#!/usr/bin/env bash
# Starts the game in a 1280x720 window, checks the window's size and title, closes it
# the way a window manager would (WM_DELETE_WINDOW, which SDL turns into a quit event)
# and expects a clean exit with status 0.
set -u
game=$1
send_close=$2
stats=$(mktemp)
trap 'rm -f "$stats"' EXIT
TINDLEBAY_STATS=$stats "$game" -win -w 1280 -h 720 -ns > /dev/null 2>&1 &
pid=$!
window=""
geometry=""
# The titled window may show up before SDL has given it its final size.
for _ in $(seq 1 150); do
  for candidate in $(xdotool search --name '^Tindlebay$' 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry "$candidate" 2>/dev/null | awk '/Geometry/ {print $2}')
    if [ "$geometry" = "1280x720" ]; then window=$candidate; break; fi
  done
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no 1280x720 window titled Tindlebay (last seen: ${geometry:-none})"; kill -9 "$pid"; exit 1
fi
# Close it as a player would, once it is up and drawing: the statistics file gets
# its first line after about a second of frames.
for _ in $(seq 1 300); do
  [ "$(grep -vc '^#' "$stats")" -gt 0 ] && break
  sleep 0.1
done
"$send_close" "$window"
# A slow start (a sanitizer build, a busy machine) may still be loading when the
# request arrives; it waits in the queue until the main loop reads it.
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "game still running after the window was closed"; kill -9 "$pid"; exit 1
fi
wait "$pid"
status=$?
echo "exit status $status"
exit "$status"
