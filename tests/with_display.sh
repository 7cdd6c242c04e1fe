#!/usr/bin/env bash
# Runs a command on a headless X display of its own (tests/own_display.sh) and stops the
# display afterwards; exits with the command's status.
# Usage: tests/with_display.sh [-s "XVFB ARGUMENTS"] COMMAND [ARGUMENT...]
#   XVFB ARGUMENTS default to a 1920x1080 screen with GLX and RANDR.
set -u
server_args=()
if [ "${1:-}" = -s ]; then
  read -r -a server_args <<<"$2"
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: with_display.sh [-s \"XVFB ARGUMENTS\"] COMMAND [ARGUMENT...]" >&2; exit 2; }
. "$(dirname "${BASH_SOURCE[0]}")/own_display.sh"

work=$(mktemp -d)
xvfb_pid=""
command_pid=""
stop_display() {
  [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop_display EXIT
trap 'exit 143' TERM INT

if ! start_own_display "$work" "${server_args[@]}"; then
  echo "with_display.sh: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  exit 1
fi
unset XAUTHORITY
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=""
exit $status
