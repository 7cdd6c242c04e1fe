#!/usr/bin/env bash
# Runs a command with a private PipeWire sound server of its own: its own dbus,
# XDG_RUNTIME_DIR, HOME and configuration, a null sink that drives the graph, and ALSA's
# default device pointed at it. For browsers that play nothing without a sound server
# (Firefox's AudioContext stays suspended with no device). Everything started here ends
# with the command; its status is the command's.
# Usage: with_pipewire.sh COMMAND [ARGS...]
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../audio_device/wait_for.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../audio_device/pipewire_null_sink.sh"
for tool in pipewire wireplumber pw-cli wpctl dbus-daemon; do
  command -v "$tool" > /dev/null || { echo "with_pipewire.sh: $tool is missing (scripts/deps.sh test installs it)"; exit 2; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER PIPEWIRE_REMOTE
pipewire_null_sink tindlebay-browser-sink
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile > "$work/dbus.log" 2>&1 &
pids+=("$!")
wait_for 30 test -S "$XDG_RUNTIME_DIR/bus" || { echo "with_pipewire.sh: dbus-daemon did not start"; exit 2; }
pipewire > "$work/pipewire.log" 2>&1 &
pids+=("$!")
wait_for 30 eval 'pw-cli info 0 > /dev/null 2>&1' || { echo "with_pipewire.sh: pipewire did not start: $(tail -n 5 "$work/pipewire.log")"; exit 2; }
wireplumber > "$work/wireplumber.log" 2>&1 &
pids+=("$!")
wait_for 30 eval "wpctl status 2>/dev/null | grep -q '\*.*tindlebay-browser-sink'" ||
  { echo "with_pipewire.sh: WirePlumber made no default sink: $(tail -n 5 "$work/wireplumber.log")"; exit 2; }
"$@"
