#!/usr/bin/env bash
# Plays a short session of the real game on its own headless X display, as a
# player would: any key on the title, a few typed commands, "exit" back to the
# title, Escape to quit. Saves screenshots of both screens for a person to look at.
#
# Usage: play_session.sh GAME ARTIFACT_FOLDER
# Passes when the game quits by itself with status 0. "exit" must have returned
# to the title screen, or the final Escape would only leave the adventure and the
# game would still be running.
set -u
. "$(dirname "$0")/../../window_picture.sh"
. "$(dirname "$0")/../../own_display.sh"
game=$1
artifacts=$2
mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid=""
game_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- game output ---"
  cat "$work/game.log" 2>/dev/null
  exit 1
}

# Our own display.
start_own_display "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

"$game" -win -w 1280 -h 720 -ns >"$work/game.log" 2>&1 &
game_pid=$!

# No window manager runs here: keys reach only the focused window, and the
# window can be focused only once it is mapped.
focused=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Tindlebay$' 2>/dev/null | head -n 1)
  if [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null; then
    focused=yes
    break
  fi
  sleep 0.1
done
[ -n "$focused" ] || fail "no visible window titled Tindlebay to focus"

# shot NAME CONDITION [REFERENCE]: a picture of the window once it shows what CONDITION says
# (picture_until), as the artifact NAME.png.
shot() {
  picture_until "$window" "$2" "$artifacts/$1.png" "${3:-}" || fail "screenshot $1: the screen never became $2"
}

typed() {
  # SDL 1.2 drops the second of two identical keys arriving within ~5 ms.
  xdotool type --delay 40 -- "$1"
  xdotool key --delay 40 Return
}

shot title drawn
# Keys are handled in order: those after Return reach the adventure.
xdotool key --delay 40 Return
typed "go north"
typed "take bass"
typed "hello"
xdotool type --delay 40 -- "walk ea"
shot adventure other "$artifacts/title.png"
xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
typed "exit"
shot title-again same "$artifacts/title.png"
xdotool key --delay 40 Escape

for _ in $(seq 1 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "game still running after exit and Escape"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"

if ! cmp -s "$artifacts/title.png" "$artifacts/adventure.png"; then
  echo "title and adventure screenshots differ"
else
  echo "note: title and adventure screenshots are identical (nothing drawn yet?)"
fi
echo "screenshots in $artifacts: title.png adventure.png title-again.png"
echo "PASS: exit status 0"
