#!/usr/bin/env bash
# The game's exit status as the desktop, scripts and service managers see it: a start
# where no display can be opened fails (non-zero) with its one line, and the help
# text asked for there is no failure (0). A normal quit's 0 is app.WindowOpensAndClosesCleanly's.
set -u
game=$1
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
fail() { echo "$1"; printf '%s\n' "$output"; exit 1; }

output=$(env -u DISPLAY XDG_CONFIG_HOME="$config" "$game" -w 800 -h 600 2>/dev/null)
status=$?
[ "$status" -ne 0 ] || fail "no display: status 0"
[ "$(tail -n 1 <<<"$output")" = "Could not initialise SDL: No available video device" ] ||
  fail "no display: not the one line at the end"

output=$(env -u DISPLAY XDG_CONFIG_HOME="$config" "$game" --help 2>/dev/null)
status=$?
[ "$status" -eq 0 ] || fail "help without a display: status $status"
echo "no display: status non-zero with its line; help: status 0"
