#!/usr/bin/env bash
# "tindlebay --help" over ssh, with no display: the help text, status 0, and no
# settings file, so that the next start from the desktop writes the real screen size.
set -u
game=$1
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
output=$(env -u DISPLAY XDG_CONFIG_HOME="$config" "$game" --help 2>/dev/null)
status=$?
fail() { echo "$1"; printf '%s\n' "$output"; exit 1; }
[ "$status" -eq 0 ] || fail "status $status"
grep -qx "No display found: using 1280 x 720 for this run, settings file not written." <<<"$output" ||
  fail "no line about the missing display"
grep -qx "Usage:" <<<"$output" || fail "no help text"
[ ! -e "$config/Vantlow/Vantlow.conf" ] || fail "a settings file was written: $(cat "$config/Vantlow/Vantlow.conf")"
echo "help without a display: help text, no settings file"
