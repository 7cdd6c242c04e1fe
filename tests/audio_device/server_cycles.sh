#!/usr/bin/env bash
# The game's sound on a real sound server that the test starts itself and then kills,
# restarts or holds up, cycle after cycle. PROGRAM is sound_device_harness: the game's
# device set-up, looked after as the game does, counting the buffers it is asked for.
#
#   jack-kill   JACK2 (dummy driver): kill -9, then a new server of the same name (10)
#   jack-stall  JACK2 (dummy driver): SIGSTOP for 6 s, then SIGCONT (20)
#   pipewire    a private PipeWire and WirePlumber with a null sink (dbus of its own),
#               the program on ALSA's default device through pipewire-alsa: kill -9
#               of PipeWire (WirePlumber ends with it) and a restart of both (5), one
#               SIGTERM restart, one SIGSTOP of 6 s
#
# Every cycle: "PortAudioDevice Error: Stream stopped.", buffers flowing again within
# 2 s of the server accepting clients again (for a held-up server: of SIGCONT), less
# than 4 KB on standard error, and no spinning while the server is away. At the end,
# and in short extra runs while the server is away and while it is held up, "quit"
# ends the program within 1 s with status 0. For measuring runs, CYCLES=N changes the
# number of cycles, AWAY_MS=N keeps a killed server away that long (default 1.5 s) and BACK_LIMIT_MS=N
# replaces the 2 s; one line per cycle goes to ARTIFACTS/cycles.txt.
#
# A program built with a sanitizer runs several times slower: there the time limits
# are doubled, and every ThreadSanitizer report fails the test.
#
# Usage: server_cycles.sh PROGRAM STACK [ARTIFACT_FOLDER]
set -u
program=$1
stack=$2
artifacts=${3:-}
work=$(mktemp -d)
pids=()
harness_pid=""

# Time limits in milliseconds: sound back, quit.
back_limit=2000
quit_limit=1000
if nm "$program" 2>/dev/null | grep -q -E '__(tsan|asan)_init'; then
  back_limit=4000
  quit_limit=2000
fi
back_limit=${BACK_LIMIT_MS:-$back_limit}

case $stack in
  jack-kill) cycles=${CYCLES:-10} ;;
  jack-stall) cycles=${CYCLES:-20} ;;
  pipewire) cycles=${CYCLES:-5} ;;
  *) echo "unknown stack $stack"; exit 2 ;;
esac

cleanup() {
  [ -n "$harness_pid" ] && kill -9 "$harness_pid" 2>/dev/null
  # The last JACK server is asked to end, so that its entry leaves JACK's registry.
  if [ -n "${JACK_DEFAULT_SERVER:-}" ] && [ -n "${server_pid:-}" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -CONT "$server_pid"
    kill -TERM "$server_pid"
    wait_for 5 eval '! kill -0 '"$server_pid"' 2>/dev/null'
  fi
  local pid
  for pid in "${pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null
    kill -9 "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  [ -n "${JACK_DEFAULT_SERVER:-}" ] && rm -f /dev/shm/jack_sem."$(id -u)"_"$JACK_DEFAULT_SERVER"_* \
    /dev/shm/jack-"$(id -u)"-"$JACK_DEFAULT_SERVER"* 2>/dev/null
  if [ -n "$artifacts" ]; then
    mkdir -p "$artifacts" && cp "$work"/*.log "$work"/harness* "$work"/cycles.txt "$artifacts"/ 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($stack): $*"
  echo "--- program output ---"
  cat "$work"/harness*.out 2>/dev/null | tail -n 20
  echo "--- program stderr (start) ---"
  head -c 2000 "$work"/harness*.err 2>/dev/null
  exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
# Sleeps until a moment (now_ms scale): the length of a server's stall is the test's
# own choice, not a wait for something.
sleep_until() {
  local left=$(($1 - $(now_ms)))
  [ "$left" -gt 0 ] && sleep "$(printf '%d.%03d' $((left / 1000)) $((left % 1000)))"
  return 0
}

# A clean environment of our own: no machine-wide sound setting, server or session.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY PULSE_SERVER PIPEWIRE_REMOTE

# --- the servers -----------------------------------------------------------------
server_pid=""
helper_pid="" # WirePlumber
if [ "${stack%%-*}" = jack ]; then
  for tool in jackd jack_lsp; do
    command -v "$tool" > /dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
  done
  api=JACK
  . "$(dirname "${BASH_SOURCE[0]}")/private_jack.sh"
  private_jack
  # An ALSA configuration of our own with nothing but a null device: nothing depends
  # on the machine's ALSA set-up, and PortAudio's probe of ALSA at each start does not
  # load the machine's ALSA plugins by the dozen (slow in a sanitizer build).
  printf 'pcm.!default { type null }\n' > "$work/alsa.conf"
  export ALSA_CONFIG_PATH=$work/alsa.conf
  server_up() { jack_lsp > /dev/null 2>&1; }
  start_server() {
    jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 256 >> "$work/server.log" 2>&1 &
    server_pid=$!
    pids+=("$server_pid")
    wait_for 30 server_up || fail "jackd did not accept clients: $(tail -n 5 "$work/server.log")"
  }
  # The program's two ports, each connected to the server's playback.
  connected() {
    [ "$(jack_lsp -c 2>/dev/null | grep -A1 '^PortAudio:out_' | grep -c '^ *system:playback_')" = 2 ]
  }
else
  for tool in pipewire wireplumber pw-cli wpctl dbus-daemon; do
    command -v "$tool" > /dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
  done
  api=ALSA
  . "$(dirname "${BASH_SOURCE[0]}")/pipewire_null_sink.sh"
  pipewire_null_sink tindlebay-test-sink
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
  dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile > "$work/dbus.log" 2>&1 &
  pids+=("$!")
  wait_for 30 test -S "$XDG_RUNTIME_DIR/bus" || fail "dbus-daemon did not start"
  server_up() { pw-cli info 0 > /dev/null 2>&1; }
  sink_default() { wpctl status 2>/dev/null | grep -q '\*.*tindlebay-test-sink'; }
  start_server() {
    pipewire >> "$work/server.log" 2>&1 &
    server_pid=$!
    pids+=("$server_pid")
    wait_for 30 server_up || fail "pipewire did not accept clients: $(tail -n 5 "$work/server.log")"
    wireplumber >> "$work/wireplumber.log" 2>&1 &
    helper_pid=$!
    pids+=("$helper_pid")
    wait_for 30 sink_default || fail "WirePlumber made no default sink: $(tail -n 5 "$work/wireplumber.log")"
  }
  # The program's stream, linked to the sink.
  connected() { pw-link -l 2>/dev/null | grep -q 'tindlebay-test-sink'; }
fi

# kill_server SIGNAL: KILL as a crash, TERM as a stop or restart. Waits until it is gone.
kill_server() {
  kill -"$1" "$server_pid"
  wait "$server_pid" 2>/dev/null
  server_pid=""
  if [ -n "$helper_pid" ]; then
    # WirePlumber ends by itself once its server is gone; it is not waited for long.
    wait_for 10 eval '! kill -0 '"$helper_pid"' 2>/dev/null' || kill -9 "$helper_pid" 2>/dev/null
    wait "$helper_pid" 2>/dev/null
    helper_pid=""
  fi
}

# --- the program -----------------------------------------------------------------
run=0
launch() {
  run=$((run + 1))
  out=$work/harness$run.out
  err=$work/harness$run.err
  counter=$work/counter$run
  mkfifo "$work/input$run"
  "$program" "$api" "$counter" < "$work/input$run" > "$out" 2> "$err" &
  harness_pid=$!
  exec 8> "$work/input$run"
  wait_for 30 test -s "$counter" || fail "the program did not start"
}
buffers() { awk '{print $1}' "$counter" 2>/dev/null; }
buffers_beyond() { [ "$(buffers)" -gt "$1" ]; }
flowing() {
  local seen
  seen=$(buffers)
  wait_for "${1:-10}" buffers_beyond "$seen"
}
said() { grep -c -F -- "$1" "$out"; }
stopped_lines() { [ "$(said 'PortAudioDevice Error: Stream stopped.')" -ge "$1" ]; }
# The device's own account: as many restarts as stops, and one stop at least per cycle.
# (A stream may also open while a server is held up, and stop again: that is two more.)
playing_again() {
  local stops
  stops=$(said 'PortAudioDevice Error: Stream stopped.')
  [ "$stops" -ge "$1" ] && [ "$(said 'PortAudioDevice: Stream restarted.')" -eq "$stops" ]
}
stderr_bytes() { stat -c %s "$err"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$harness_pid/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$harness_pid/status"; }
# Quits and checks the time and status; $1 says when.
quit_program() {
  echo quit >&8
  local asked
  asked=$(now_ms)
  (exec > /dev/null 2>&1; sleep 30; kill -9 "$harness_pid") &
  local watchdog=$!
  wait "$harness_pid"
  local status=$?
  local took=$(($(now_ms) - asked))
  # SIGKILL, not SIGTERM: a subshell that has not run yet still has the handler this
  # shell keeps for its EXIT trap, and a SIGTERM then runs cleanup in it, which
  # deletes the test's folder under the test's feet (seen on a loaded machine).
  kill -9 "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  exec 8>&-
  harness_pid=""
  [ "$status" -eq 137 ] && fail "the program did not end on quit ($1)"
  grep -q ThreadSanitizer "$err" && fail "ThreadSanitizer reported ($1)"
  [ "$status" -eq 0 ] || fail "exit status $status on quit ($1)"
  [ "$took" -le "$quit_limit" ] || fail "quit took $took ms ($1), more than $quit_limit ms"
  echo "quit $1: $took ms"
}

# --- the cycles ----------------------------------------------------------------
hz=$(getconf CLK_TCK)
start_server
launch
wait_for 30 connected || fail "the program's stream never reached the server"
flowing || fail "no buffers on the first server"
echo "# cycle back_ms stderr_bytes wait_cpu_percent rss_kb" > "$work/cycles.txt"
kinds=()
for ((cycle = 1; cycle <= cycles; cycle++)); do
  [ "$stack" = jack-stall ] && kinds+=(stall) || kinds+=(kill)
done
[ "$stack" = pipewire ] && kinds+=(term stall)
cycle=0
for kind in "${kinds[@]}"; do
  cycle=$((cycle + 1))
  err_before=$(stderr_bytes)
  if [ "$kind" = stall ]; then
    kill -STOP "$server_pid"
    [ -n "$helper_pid" ] && kill -STOP "$helper_pid"
    resume_at=$(($(now_ms) + 6000))
    wait_for 10 stopped_lines "$cycle" || fail "cycle $cycle: no line about the stopped stream"
    ticks=$(cpu_ticks)
    waited_from=$(now_ms)
    sleep_until "$resume_at"
    cpu=$(( ($(cpu_ticks) - ticks) * 100000000 / hz / ($(now_ms) - waited_from + 1) ))
    [ -n "$helper_pid" ] && kill -CONT "$helper_pid"
    kill -CONT "$server_pid"
  else
    [ "$kind" = term ] && kill_server TERM || kill_server KILL
    wait_for 10 stopped_lines "$cycle" || fail "cycle $cycle: no line about the stopped stream"
    # What the program does while its server is away: tries again now and then. Long
    # enough that a spinning thread shows above the first, full try after the stop,
    # and measured before the new server starts.
    ticks=$(cpu_ticks)
    waited_from=$(now_ms)
    sleep_until $((waited_from + ${AWAY_MS:-1500}))
    cpu=$(( ($(cpu_ticks) - ticks) * 100000000 / hz / ($(now_ms) - waited_from + 1) ))
    start_server
  fi
  # Back: the new stream is there and buffers flow after it came.
  available=$(now_ms)
  wait_for 20 playing_again "$cycle" || fail "cycle $cycle ($kind): no line about the restarted stream"
  flowing 20 || fail "cycle $cycle ($kind): the buffers do not flow again"
  back=$(($(now_ms) - available))
  wait_for 10 connected || fail "cycle $cycle ($kind): the stream is not connected to the server"
  bytes=$(($(stderr_bytes) - err_before))
  printf '%d %d %d %d.%03d %d\n' "$cycle" "$back" "$bytes" $((cpu / 1000)) $((cpu % 1000)) "$(rss_kb)" >> "$work/cycles.txt"
  printf 'cycle %d (%s): back after %d ms, %d bytes on stderr, %d.%03d%% CPU while waiting\n' \
    "$cycle" "$kind" "$back" "$bytes" $((cpu / 1000)) $((cpu % 1000))
  [ "$back" -le "$back_limit" ] || fail "cycle $cycle ($kind): sound back after $back ms, more than $back_limit ms"
  grep -q ThreadSanitizer "$err" && fail "cycle $cycle ($kind): ThreadSanitizer reported"
  [ "$bytes" -lt 4096 ] || fail "cycle $cycle ($kind): $bytes bytes on stderr"
  # A spinning thread shows as tens of percent; a retry now and then as a fraction of one.
  [ "$cpu" -lt 25000 ] || fail "cycle $cycle ($kind): $((cpu / 1000))% of a core while the server was away"
done
playing_again "$cycle" || fail "not one restart line for each stopped stream"
quit_program "with the server running"

# Quitting while the sound is away: the server killed, and the server held up.
launch
flowing || fail "no buffers before the quit tests"
kill_server KILL
wait_for 10 stopped_lines 1 || fail "no line about the stopped stream before quitting"
quit_program "with the server gone"
start_server
launch
flowing || fail "no buffers before the quit tests"
kill -STOP "$server_pid"
[ -n "$helper_pid" ] && kill -STOP "$helper_pid"
wait_for 10 stopped_lines 1 || fail "no line about the stopped stream before quitting"
quit_program "with the server held up"
[ -n "$helper_pid" ] && kill -CONT "$helper_pid"
kill -CONT "$server_pid"
echo "PASS"
