#!/usr/bin/env bash
# Takes the Linux build's title screen at 1280 x 720 on a display of its own, as the
# picture the browser build's title is compared with.
# Usage: linux_title.sh GAME OUTPUT_PNG
set -u
. "$(dirname "$0")/../window_picture.sh"
. "$(dirname "$0")/../own_display.sh"
game=$1
output=$2
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "linux_title.sh: $*" >&2; cat "$work/game.log" >&2 2>/dev/null; exit 1; }

start_own_display "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# The settings file the game writes goes to a folder of its own.
export XDG_CONFIG_HOME=$work/config
"$game" -win -w 1280 -h 720 -ns >"$work/game.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Tindlebay$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled Tindlebay"
picture_until "$window" drawn "$work/first.png" || fail "the title was never drawn"
# The title is still: the next picture that is the same again is the settled one.
sleep 0.5
picture_until "$window" drawn "$output" || fail "the title was never drawn"
