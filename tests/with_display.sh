#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own and stops the display afterwards; exits
# with the command's status. Xvfb picks the display's number itself (-displayfd) and
# says it once it accepts clients, so displays started at the same moment by builds run
# side by side never take the same number (xvfb-run -a can: it picks the number first).
# Usage: tests/with_display.sh [-s "XVFB ARGUMENTS"] COMMAND [ARGUMENT...]
#   XVFB ARGUMENTS default to a 1920x1080 screen with GLX and RANDR. -noreset is always
#   given: otherwise Xvfb resets whenever its last client leaves, and a window opened
#   during that reset fails with "Couldn't open X11 display".
set -u
server_args="-screen 0 1920x1080x24 +extension GLX +extension RANDR"
if [ "${1:-}" = -s ]; then
  server_args=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: with_display.sh [-s \"XVFB ARGUMENTS\"] COMMAND [ARGUMENT...]" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
stop_display() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_display EXIT
trap 'exit 143' TERM INT

# shellcheck disable=SC2086 # the server's arguments are words
Xvfb -displayfd 3 $server_args -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -s "$work/display" ]; then
  echo "with_display.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
unset XAUTHORITY
"$@" &
command_pid=$!
trap 'kill "$command_pid" 2>/dev/null; exit 143' TERM INT
wait "$command_pid"
