#!/usr/bin/env bash
# Long headless play of the real game: random keys and commands for a while on a
# private Xvfb display with a paced dummy sound device (JACK), reporting memory over
# time, frames drawn and the audio callback timing; exit status 1 on any failure.
# Usage: scripts/longplay.sh [--minutes M | --seconds S] [--seed N] [--audio jack|null|none]
#                            [--out FOLDER] [more: tools/longplay/longplay.py --help]
# Plays build/tindlebay, or the game named by $TINDLEBAY_GAME.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${TINDLEBAY_GAME:-$PWD/build/tindlebay}
if [ ! -x "$game" ]; then
  echo "longplay: no game at $game (build it: cmake -S . -B build && cmake --build build --target tindlebay)"
  exit 1
fi
exec python3 tools/longplay/longplay.py --game "$game" "$@"
