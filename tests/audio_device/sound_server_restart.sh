#!/usr/bin/env bash
# The real game on a real JACK server (the dummy driver) that dies under it, as a
# crashed or restarted sound server does:
#   1. the adventure plays through JACK; the server is killed;
#   2. the game says "PortAudioDevice Error: Stream stopped." and answers typed
#      commands, drawing on;
#   3. a new server of the same name starts; within five seconds of it accepting
#      clients the game's ports are on it, connected, and its buffers flow again;
#   4. that server is stopped; "exit" returns to the title screen, and Escape there
#      ends the game with status 0 within one second;
#   5. all along, less than 4 KB went to standard error.
# Setting-up waits are generous (a loaded machine); the five seconds and the one second
# are measured as a player would see them.
#
# Usage: sound_server_restart.sh GAME [ARTIFACT_FOLDER]
set -u
game=$1
artifacts=${2:-}
work=$(mktemp -d)
xvfb_pid=""
jackd_pid=""
game_pid=""

cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid"
  # A client of a killed server leaves its semaphore behind.
  [ -n "${JACK_DEFAULT_SERVER:-}" ] && rm -f /dev/shm/jack_sem."$(id -u)"_"$JACK_DEFAULT_SERVER"_*
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "$artifacts" ]; then
    mkdir -p "$artifacts" && cp "$work"/*.log "$work"/stats.txt "$artifacts"/ 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- game output ---"
  cat "$work/game.log" 2>/dev/null
  echo "--- game stderr (start) ---"
  head -c 2000 "$work/game.err.log" 2>/dev/null
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

for tool in Xvfb xdotool jackd jack_lsp; do
  command -v "$tool" > /dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

# A private home: no ALSA or JACK set-up of the machine's own, and a JACK server of
# our own name that the game's PortAudio finds and never starts by itself.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
. "$(dirname "${BASH_SOURCE[0]}")/private_jack.sh"
private_jack

. "$(dirname "${BASH_SOURCE[0]}")/../own_display.sh"
start_own_display "$work" -screen 0 1280x720x24 +extension GLX +extension RANDR ||
  fail "Xvfb did not start: $(cat "$work/xvfb.log")"

server_up() { jack_lsp > /dev/null 2>&1; }
start_server() {
  jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 256 >> "$work/jackd.log" 2>&1 &
  jackd_pid=$!
  wait_for 30 server_up || fail "jackd did not accept clients: $(tail -n 5 "$work/jackd.log")"
}
# kill_server SIGNAL: KILL as a crash, TERM as a stop or restart.
kill_server() {
  kill -"$1" "$jackd_pid"
  wait "$jackd_pid" 2>/dev/null
  jackd_pid=""
}
# The game's two ports, each connected to the server's playback.
game_connected() {
  [ "$(jack_lsp -c 2>/dev/null | grep -A1 '^PortAudio:out_' | grep -c '^ *system:playback_')" = 2 ]
}
stats_field() { grep -v '^#' "$work/stats.txt" | tail -n 1 | awk -v f="$1" '{print $f}'; }
stats_lines() { grep -c -v '^#' "$work/stats.txt"; }
stats_lines_beyond() { [ "$(stats_lines)" -gt "$1" ]; }
frames_beyond() { [ "$(frames)" -gt "$1" ]; }
frames() { stats_field 2; }
callbacks() { stats_field 3; }
said() { grep -c -F -- "$1" "$work/game.log"; }
stopped_lines() { [ "$(said 'PortAudioDevice Error: Stream stopped.')" = "$1" ]; }
callbacks_beyond() { [ "$(callbacks)" -gt "$1" ]; }
# Waits until keys sent so far were handled: xdotool returns once the X server has
# them, the game takes every pending event before it draws a frame, and it writes a
# stats line after a frame about once a second, so a second new line comes after at
# least one whole pass of its loop.
handled() {
  local lines
  lines=$(stats_lines)
  wait_for 20 stats_lines_beyond $((lines + 1)) || fail "the game stopped drawing"
}
typed() {
  # SDL 1.2 drops the second of two identical keys arriving within ~5 ms.
  xdotool type --delay 40 -- "$1"
  xdotool key --delay 40 Return
}

start_server
TINDLEBAY_STATS=$work/stats.txt "$game" -win -w 640 -h 360 -aa JACK > "$work/game.log" 2> "$work/game.err.log" &
game_pid=$!
focus() {
  local window
  window=$(xdotool search --onlyvisible --name '^Tindlebay$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" 2>/dev/null
}
wait_for 60 focus || fail "no visible window titled Tindlebay to focus"
wait_for 30 game_connected || fail "the game's stream never reached the JACK server"
wait_for 30 test -s "$work/stats.txt" || fail "no stats from the game"
xdotool key --delay 40 Return  # the adventure
handled

# 1-2: the server crashes; the game goes on without it.
kill_server KILL
wait_for 10 stopped_lines 1 ||
  fail "no line about the stopped stream"
before=$(frames)
typed "go north"
typed "take bass"
wait_for 20 frames_beyond $((before + 20)) ||
  fail "the game stopped drawing without its server (frames $before, then $(frames))"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended without its server"

# 3: a new server of the same name; the music comes back by itself.
start_server
available=$(now_ms)
wait_for 20 game_connected || fail "the game's stream did not come back to the new server"
back=$(($(now_ms) - available))
played=$(callbacks)
wait_for 10 callbacks_beyond "$played" || fail "the game's buffers do not flow on the new server"
echo "stream back on the new server after $(seconds "$back") s"
[ "$back" -le 5000 ] || fail "the stream came back after $(seconds "$back") s, more than five"
[ "$(said 'PortAudioDevice: Stream restarted.')" = 1 ] || fail "no line about the restarted stream"

# 4: the server stops; the game still answers, and Escape ends it at once.
kill_server TERM
wait_for 10 stopped_lines 2 ||
  fail "no line about the second stopped stream"
typed "exit"
handled
# Taken once the key is sent: xdotool's own start-up on a busy machine is no part of
# the game's time. A watchdog ends a game that hangs.
xdotool key Escape
pressed=$(now_ms)
(exec > /dev/null 2>&1; sleep 30; kill -9 "$game_pid") &
watchdog=$!
wait "$game_pid"
status=$?
took=$(($(now_ms) - pressed))
game_pid=""
# SIGKILL: a SIGTERM could run this shell's EXIT trap in a watchdog not yet started
# (tests/audio_device/server_cycles.sh says more).
kill -9 "$watchdog" 2>/dev/null
wait "$watchdog" 2>/dev/null
[ "$status" -eq 137 ] && fail "the game did not end after exit and Escape"
echo "the game ended $(seconds "$took") s after Escape, status $status"
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$took" -le 1000 ] || fail "the game took $(seconds "$took") s to end after Escape, more than one"
# The sound libraries' own chatter (ALSA's device probes, JACK's failed connections
# while the server was away) is kept off the terminal.
errors=$(stat -c %s "$work/game.err.log")
[ "$errors" -lt 4096 ] || fail "$errors bytes on stderr"
echo "PASS"
