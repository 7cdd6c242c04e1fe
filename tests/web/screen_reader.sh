#!/usr/bin/env bash
# A real screen reader hears the browser game: Orca, with its default settings, and a
# headful Chromium on a private X display, each with its own D-Bus session and AT-SPI
# bus, speech-dispatcher playing to ALSA's null device. Keys go in through the X server
# (xdotool), as a player's do, so that Orca hears them too; what Orca says is read from
# its debug log. tests/web/screen_reader.js drives the page and checks the speech.
#
# Everything runs in a PID namespace of its own: the script is its first process, so
# when it ends the kernel ends every process it started (Orca, the buses, the speech
# server and the browser), and "orca --replace", which ends every Orca of the user,
# never sees another run's. The whole run is bounded by a timeout.
#
# Usage: screen_reader.sh SITE_FOLDER TINDLEBAY_TEXT ARTIFACT_FOLDER
# Exits 1 when a check failed (and prints the speech Orca gave), 2 on bad usage.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The whole run; the checks themselves take about a minute.
limit_seconds=${SCREEN_READER_TIMEOUT:-180}

if [ "${1:-}" != --inside ]; then
  if [ $# -ne 3 ]; then
    echo "usage: screen_reader.sh SITE_FOLDER TINDLEBAY_TEXT ARTIFACT_FOLDER" >&2
    exit 2
  fi
  site=$(cd "$1" && pwd)
  text=$(realpath "$2")
  mkdir -p "$3"
  artifacts=$(cd "$3" && pwd)
  modules=$("$here/../../scripts/web-test-deps.sh" | tail -n 1)/node_modules
  # --kill-child: a timeout that ends unshare ends the namespace's first process, and
  # with it every other.
  status=0
  timeout -k 10 "$limit_seconds" unshare --pid --fork --mount-proc --kill-child \
    "$0" --inside "$site" "$text" "$artifacts" "$modules" || status=$?
  [ $status -eq 124 ] && echo "FAIL the screen reader's run did not end within $limit_seconds s"
  exit $status
fi

site=$2 text=$3 artifacts=$4 modules=$5
scratch=$(mktemp -d)
xvfb_pid=""
# shellcheck disable=SC2317 # run by the trap
stop_all() {
  # Politely first, so that Xvfb removes its socket; the namespace's end does the rest.
  local pid
  for pid in $(jobs -p) $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  sleep 0.5
  rm -rf "$scratch"
}
trap stop_all EXIT
trap 'exit 143' TERM INT

# A home and XDG folders of the run's own: nobody's settings are read or changed.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share \
  XDG_CACHE_HOME=$scratch/home/.cache XDG_STATE_HOME=$scratch/home/.local/state XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XAUTHORITY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SPEECHD_ADDRESS
# Sound goes nowhere: the speech is read from Orca's log, not heard.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"
cat > "$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
DefaultModule espeak-ng
EOF
# Orca's defaults, but for two things the log needs: every line written when it is
# said (the file is block-buffered), and no braille (no BrlAPI here, whose attempts
# only fill the log with tracebacks).
prefs=$scratch/orca
mkdir -p "$prefs"
cat > "$prefs/orca-customizations.py" <<'EOF'
import orca.debug
import orca.settings
orca.debug.debugFile.reconfigure(line_buffering=True)
orca.settings.enableBraille = False
EOF

# shellcheck source=SCRIPTDIR/../own_display.sh
. "$here/../own_display.sh"
if ! start_own_display "$scratch" -screen 0 1280x800x24 +extension GLX; then
  echo "FAIL Xvfb did not start: $(cat "$scratch/xvfb.log")"
  exit 1
fi

# wait_for WHAT SECONDS COMMAND...: runs COMMAND until it succeeds, at most SECONDS.
wait_for() {
  local what=$1 tenths=$(($2 * 10))
  shift 2
  for _ in $(seq 1 $tenths); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "FAIL $what did not come within $((tenths / 10)) s"
  return 1
}

dbus-daemon --session --nofork --print-address=3 3>"$scratch/bus" > "$scratch/dbus.log" 2>&1 &
wait_for "the D-Bus session" 20 test -s "$scratch/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")
export DBUS_SESSION_BUS_ADDRESS

speech-dispatcher -s -t 0 > "$scratch/speechd.log" 2>&1 &
wait_for "speech-dispatcher's socket" 20 test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"

# Orca asks the session bus for the accessibility bus, which starts it.
log=$artifacts/orca-debug.log
rm -f "$log"
orca -u "$prefs" --debug-file "$log" > "$scratch/orca.log" 2>&1 &
orca_pid=$!
wait_for "Orca" 30 grep -q "SPEECH OUTPUT" "$log" || { cat "$scratch/orca.log"; exit 1; }

status=0
NODE_PATH=$modules node "$here/screen_reader.js" "$site" "$text" "$log" || status=$?
kill -0 "$orca_pid" 2>/dev/null || { echo "FAIL Orca ended during the run"; tail -n 20 "$scratch/orca.log"; status=1; }
exit $status
