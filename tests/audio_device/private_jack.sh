# A JACK server of the tests' own (sourced by the scripts that start one).
#
# JACK keeps one registry of servers for the whole machine, with room for eight names.
# A server killed outright leaves its name there, and once eight are left no server
# starts at all ("Too many servers already active"). So:
#   - the tests that kill servers all use one name, tindlebay-test: a killed server's
#     entry is taken over by the next one instead of piling up. A test holds its name
#     from private_jack until it ends, so two tests of one name never run at once, even
#     from builds run side by side; a test that always ends its server cleanly may take
#     a name of its own and run beside them;
#   - when no JACK server runs at all, nothing uses the registry: it is removed with
#     what killed servers left in /dev/shm, and the next server makes a new one. Every
#     test that runs a server holds the registry shared; the removal needs it alone.
# A JACK server of the user's own that is running is never touched.
#
# private_jack [NAME]: takes the name (default tindlebay-test), clears what dead servers
# left when nothing else uses the registry, and exports the server's name for jackd and
# for the programs, which never start a server by themselves.
private_jack() {
  local name=${1:-tindlebay-test} uid
  uid=$(id -u)
  hold_lock "/dev/shm/tindlebay-jack-$uid-$name.lock" -x "another test's JACK server $name"
  if flock -n -x "/dev/shm/tindlebay-jack-registry-$uid.lock" true && ! pgrep -x 'jackd|jackdmp' > /dev/null; then
    rm -rf /dev/shm/jack-shm-registry /dev/shm/jack-"$uid"-* /dev/shm/jack_sem."$uid"_* \
      /dev/shm/jack_*_"$uid"_* 2>/dev/null
  fi
  hold_lock "/dev/shm/tindlebay-jack-registry-$uid.lock" -s "a clearing of JACK's registry"
  export JACK_DEFAULT_SERVER=$name JACK_NO_START_SERVER=1 JACK_NO_AUDIO_RESERVATION=1
  return 0
}

# hold_lock FILE -x|-s WHAT: waits for the lock (exclusive or shared) and keeps it until
# the calling script ends. A small process holds it and watches the script, so no server
# or program the script starts inherits the lock and could keep it after the script; an
# ended script that its parent has not yet reaped counts as ended. The holder is not the
# script's child, so the script's own "wait" (which also waits for process
# substitutions) never waits for it.
hold_lock() {
  local lock=$1 mode=$2 ready line
  if ! flock -n "$mode" "$lock" true; then
    echo "waiting for $3 to end" >&2
  fi
  ready=$(mktemp -u /dev/shm/tindlebay-lock-XXXXXX)
  mkfifo "$ready" || return 1
  ( (
    flock "$mode" "$lock" sh -c '
      echo held > "$2"
      while kill -0 "$1" 2>/dev/null && ! grep -q "^State:.*zombie" /proc/"$1"/status 2>/dev/null; do
        sleep 0.2
      done' lock-holder $$ "$ready" || echo failed > "$ready"
  ) < /dev/null > /dev/null 2>&1 & )
  read -r line < "$ready"
  rm -f "$ready"
  [ "$line" = held ] || { echo "could not take the lock $lock" >&2; return 1; }
}
