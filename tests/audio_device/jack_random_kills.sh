#!/usr/bin/env bash
# The game's sound on a JACK server (dummy driver) killed at random moments: while the
# device starts (inside Pa_Initialize, opening or starting the stream), while it stops
# (between its check that the server is there and the calls that let go of it), and
# while it brings the sound back, with the server back after up to 1.2 s or killed
# again at once. PROGRAM is sound_device_harness. Each cycle runs each of the three
# once, each with a harness of its own; every harness must end on "quit" with status 0
# (an assertion in PortAudio ends it with SIGABRT), in time, with no sanitizer report.
#
# Usage: jack_random_kills.sh PROGRAM [CYCLES [SEED]]
# CYCLES (default 10, or the environment's CYCLES) and SEED (default: random, printed)
# make a failing run repeatable. JACK_TEST_SERVER names the server when another test's
# may be running at the same time (default: the tests' usual one).
set -u
# A program that died leaves its input pipe without a reader: writing "quit" then must
# fail, not end this script.
trap '' PIPE
program=$1
cycles=${2:-${CYCLES:-10}}
seed=${3:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$seed
echo "seed $seed, $cycles cycles"
work=$(mktemp -d)
server_pid=""
harness_pid=""

. "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
. "$(dirname "${BASH_SOURCE[0]}")/private_jack.sh"

cleanup() {
  [ -n "$harness_pid" ] && kill -9 "$harness_pid" 2>/dev/null
  if [ -n "$server_pid" ]; then
    kill -CONT "$server_pid" 2>/dev/null
    kill -TERM "$server_pid" 2>/dev/null
    wait_for 5 eval '! kill -0 '"$server_pid"' 2>/dev/null' || kill -9 "$server_pid" 2>/dev/null
  fi
  wait 2>/dev/null
  rm -f /dev/shm/jack_sem."$(id -u)"_"$JACK_DEFAULT_SERVER"_* /dev/shm/jack-"$(id -u)"-"$JACK_DEFAULT_SERVER"* 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL (seed $seed, cycle $cycle, $moment): $*"
  echo "--- program output ---"; tail -n 20 "$work/harness.out" 2>/dev/null
  echo "--- program stderr ---"; head -c 3000 "$work/harness.err" 2>/dev/null
  echo "--- server ---"; tail -n 10 "$work/server.log" 2>/dev/null
  exit 1
}

command -v jackd > /dev/null || { echo "jackd is missing (scripts/deps.sh test installs it)"; exit 1; }
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY PULSE_SERVER PIPEWIRE_REMOTE
private_jack
export JACK_DEFAULT_SERVER=${JACK_TEST_SERVER:-$JACK_DEFAULT_SERVER}
# Nothing but a null ALSA device: the probe at each start stays cheap and the same everywhere.
printf 'pcm.!default { type null }\n' > "$work/alsa.conf"
export ALSA_CONFIG_PATH=$work/alsa.conf

# A random pause of 0 to $1 ms.
pause() { local ms=$((RANDOM % ($1 + 1))); sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"; }
start_server() {
  jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 256 >> "$work/server.log" 2>&1 &
  server_pid=$!
  wait_for 30 eval 'jack_lsp > /dev/null 2>&1' || fail "jackd did not accept clients"
}
kill_server() {
  [ -n "$server_pid" ] || return 0
  kill -9 "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  server_pid=""
}
launch() {
  rm -f "$work/input" "$work/counter"
  mkfifo "$work/input"
  # A program that hangs is ended after a minute (status 137).
  timeout --signal=KILL 60 "$program" JACK "$work/counter" < "$work/input" > "$work/harness.out" 2> "$work/harness.err" &
  harness_pid=$!
  exec 8> "$work/input"
}
buffers() { awk '{print $1}' "$work/counter" 2>/dev/null; }
buffers_beyond() { local now; now=$(buffers); [ "${now:-0}" -gt "$1" ]; }
flowing() {
  local seen
  seen=$(buffers)
  wait_for 10 buffers_beyond "${seen:-0}"
}
# Asks the harness to quit and checks how it ended.
quit_harness() {
  echo quit >&8 2>/dev/null
  exec 8>&-
  finish_harness
}
finish_harness() {
  wait "$harness_pid"
  local status=$?
  harness_pid=""
  grep -q -E "Assertion|ThreadSanitizer|AddressSanitizer" "$work/harness.err" && fail "a report on stderr"
  [ "$status" -eq 134 ] && fail "the program aborted"
  [ "$status" -eq 137 ] && fail "the program did not end within a minute"
  [ "$status" -eq 0 ] || fail "exit status $status"
  return 0
}

cycle=0
moment=""
for ((cycle = 1; cycle <= cycles; cycle++)); do
  # Killed while the device starts: in Pa_Initialize, opening or starting the stream,
  # or just after. The server comes back, or not, before the quit.
  moment=start
  [ -n "$server_pid" ] || start_server
  launch
  pause 400
  kill_server
  pause 1200
  [ $((RANDOM % 2)) -eq 0 ] && start_server && pause 600
  quit_harness

  # Killed while the device stops: the quit and the kill a few ms apart, in either order.
  moment=stop
  [ -n "$server_pid" ] || start_server
  launch
  flowing || fail "no buffers before the stop"
  if [ $((RANDOM % 2)) -eq 0 ]; then
    echo quit >&8 2>/dev/null; pause 30; kill_server
  else
    kill_server; pause 30; echo quit >&8 2>/dev/null
  fi
  exec 8>&-
  finish_harness

  # Killed while the device brings the sound back: the new server killed again while
  # the helper initialises PortAudio on it, several times, then left running.
  moment=revival
  [ -n "$server_pid" ] || start_server
  launch
  flowing || fail "no buffers before the revival"
  for _ in 1 2 3; do
    kill_server
    pause 1200
    start_server
    pause 300
  done
  wait_for 20 eval 'grep -q "Stream restarted" "$work/harness.out"' || fail "the sound did not come back"
  quit_harness
  echo "cycle $cycle: no abort"
done
echo "PASS"
