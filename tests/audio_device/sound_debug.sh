#!/usr/bin/env bash
# TINDLEBAY_SOUND_DEBUG lets the sound libraries' own messages through to standard
# error, for a bug report; without it they are kept quiet. The device asks for a JACK
# server that is not there, about which JACK always has something to say.
set -u
harness=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export JACK_DEFAULT_SERVER=tindlebay-nowhere-$$
run() { env "$@" "$harness" JACK "$work/counter" </dev/null 2>"$work/errors" >"$work/output"; }

run -u TINDLEBAY_SOUND_DEBUG || { echo "the harness failed"; cat "$work/output" "$work/errors"; exit 1; }
if [ -s "$work/errors" ]; then
  echo "library messages without the variable:"; cat "$work/errors"; exit 1
fi
run TINDLEBAY_SOUND_DEBUG=0 || exit 1
[ -s "$work/errors" ] && { echo "messages with TINDLEBAY_SOUND_DEBUG=0:"; cat "$work/errors"; exit 1; }

run TINDLEBAY_SOUND_DEBUG=1 || { echo "the harness failed"; cat "$work/output" "$work/errors"; exit 1; }
grep -qi "server" "$work/errors" || { echo "no JACK message with the variable:"; cat "$work/errors"; exit 1; }
echo "with TINDLEBAY_SOUND_DEBUG=1, $(wc -l <"$work/errors") lines from the libraries, none without"
