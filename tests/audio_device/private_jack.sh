# A JACK server of the tests' own (sourced by the scripts that start one).
#
# JACK keeps one registry of servers for the whole machine, with room for eight names.
# A server killed outright leaves its name there, and once eight are left no server
# starts at all ("Too many servers already active"). So:
#   - every test's server has the same name: a killed server's entry is taken over by
#     the next one instead of piling up. So the tests that start one never run at once,
#     even from different builds run side by side: each holds a machine-wide lock from
#     private_jack until it ends;
#   - when no JACK server runs at all, nothing uses the registry: it is removed with
#     what killed servers left in /dev/shm, and the next server makes a new one.
# A JACK server of the user's own that is running is never touched.
#
# private_jack: clears what dead servers left, and exports the server's name for jackd
# and for the programs, which never start a server by themselves.
private_jack() {
  hold_jack_lock
  export JACK_DEFAULT_SERVER=tindlebay-test JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
  if ! pgrep -x 'jackd|jackdmp' > /dev/null; then
    local uid
    uid=$(id -u)
    rm -rf /dev/shm/jack-shm-registry /dev/shm/jack-"$uid"-* /dev/shm/jack_sem."$uid"_* \
      /dev/shm/jack_*_"$uid"_* 2>/dev/null
  fi
  return 0
}

# hold_jack_lock: waits for the machine's JACK test lock and keeps it until the calling
# script ends. A small process of its own holds it and watches the script, so no server
# or program the script starts inherits the lock and could keep it after the script.
hold_jack_lock() {
  [ -n "${TINDLEBAY_JACK_LOCK_HELD:-}" ] && return 0
  local lock=/dev/shm/tindlebay-jack-$(id -u).lock line
  if ! flock -n "$lock" true; then
    echo "waiting for another test's JACK server to end" >&2
  fi
  exec {jack_lock_ready}< <(exec flock "$lock" sh -c \
    'echo held; while kill -0 "$1" 2>/dev/null; do sleep 0.2; done' jack-lock $$)
  read -r line <&"$jack_lock_ready"
  [ "$line" = held ] || { echo "could not take the JACK test lock $lock" >&2; return 1; }
  export TINDLEBAY_JACK_LOCK_HELD=1
}
