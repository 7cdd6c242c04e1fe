#!/usr/bin/env bash
# Checks the Windows build made by scripts/package-windows.sh under Wine, as a player
# would meet it, on a private X display, JACK server and Wine prefix:
#   - the installer, run silently, puts every file of the portable folder into
#     C:\Program Files\Tindlebay, with its uninstaller, a Start-menu entry and an entry in
#     the list of installed programs;
#   - the installed game, started with no arguments, writes its settings in the roaming
#     folder ("aa DirectSound", the screen's size), draws the title screen (its pixels
#     against the Linux build's), takes a typed command that changes the screen, plays
#     music that is captured and not silent, and ends with status 0 on Escape; once
#     through DirectSound, once through WASAPI;
#   - tindlebay-text.exe prints exactly what the Linux build prints for the same seed
#     and commands;
#   - the uninstaller removes every file it installed, its menu entry and its registry
#     key, and leaves the player's settings;
#   - the portable archive, unpacked elsewhere, runs the same way.
# Wine's exit status alone proves nothing (a program it cannot run may still "exit 0"):
# every step is checked by its files, pixels or samples.
#
# Sound: JACK's dummy driver paces the audio at 44100 Hz; ALSA's default device (in a
# private HOME) is a file plugin that records what passes to plug: over a jack device.
#
# Usage: tests/windows/check_windows.sh SETUP.exe PORTABLE.zip LINUX_BUILD_DIR [ARTIFACTS]
# (ARTIFACTS: a folder that keeps the screenshots and the programs' output)
set -u
setup=$(realpath "$1")
portable=$(realpath "$2")
linux_build=$(realpath "$3")
artifacts=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
measure() { /usr/bin/python3 "$here/measure.py" "$@"; }

scratch=$(mktemp -d /tmp/tindlebay-windows-XXXXXX)
xvfb_pid=""
jack_pid=""
game_pid=""
failures=0
export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$scratch/home
. "$(dirname "$0")/../audio_device/private_jack.sh"
private_jack tindlebay-wine # ends its server cleanly: it may run beside the tests that kill theirs
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if [ -n "$artifacts" ]; then
    mkdir -p "$artifacts"
    (cd "$scratch" && find . -path ./prefix -prune -o \( -name '*.png' -o -name '*.log' -o -name '*.txt' \) -print0 |
      xargs -0 -r cp --parents -t "$artifacts")
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
stop() { echo "FAIL: $*"; exit 1; }
step() { echo "--- $*"; }

# wait_for SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}

# --- display, sound and prefix -------------------------------------------------------

width=1280 height=1024
. "$here/../own_display.sh"
start_own_display "$scratch" -screen 0 ${width}x${height}x24 +extension GLX ||
  stop "Xvfb did not start: $(cat "$scratch/xvfb.log")"

jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 256 > "$scratch/jack.log" 2>&1 &
jack_pid=$!
jack_wait -w -t 20 > /dev/null || stop "JACK did not start: $(cat "$scratch/jack.log")"

capture=$scratch/capture.wav
mkdir -p "$HOME"
cat > "$HOME/.asoundrc" <<EOF
pcm.!default {
  type file
  slave.pcm "plug:tindlebay_jack"
  file "$capture"
  format "wav"
}
pcm.tindlebay_jack {
  type jack
  playback_ports { 0 system:playback_1 1 system:playback_2 }
  capture_ports { 0 system:capture_1 1 system:capture_2 }
}
EOF

step "a fresh 64-bit Wine prefix"
wineboot -i < /dev/null > "$scratch/wineboot.log" 2>&1
wineserver -w
drive_c=$WINEPREFIX/drive_c
[ -d "$drive_c/windows/system32" ] || stop "wineboot made no prefix: $(cat "$scratch/wineboot.log")"
roaming=$drive_c/users/$(id -un)/AppData/Roaming
settings=$roaming/Vantlow/Vantlow.conf

# The files of the portable folder, relative to it, sorted.
unzip -Z1 "$portable" | grep -v '/$' | sed -n 's|^Tindlebay/||p' | sort > "$scratch/portable.list"
[ -s "$scratch/portable.list" ] || stop "no Tindlebay/ folder in $portable"
grep -qx tindlebay.exe "$scratch/portable.list" && grep -qx SDL.dll "$scratch/portable.list" ||
  stop "the portable folder lacks tindlebay.exe or SDL.dll"

# --- the game, played -----------------------------------------------------------------

# Linux's title screen on this display, for the pixels of Windows' to be held against.
linux_title() {
  local config=$scratch/linux-config shot=$scratch/linux-title.png
  mkdir -p "$config"
  XDG_CONFIG_HOME=$config "$linux_build/tindlebay" -win -w $width -h $height -ns \
    > "$scratch/linux-game.log" 2>&1 &
  local pid=$!
  if ! wait_for 60 screen_lit "$shot"; then
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    stop "the Linux build drew no title screen: $(cat "$scratch/linux-game.log")"
  fi
  settle "$shot"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  wait_for 20 window_gone || stop "the Linux game's window stayed"
}
window_gone() { ! xdotool search --onlyvisible --name '^Tindlebay$' > /dev/null 2>&1; }
# screen_lit SHOT: takes SHOT and succeeds once a tenth of the screen is drawn.
screen_lit() {
  import -window root "$1" 2>/dev/null &&
    awk -v lit="$(measure lit "$1")" 'BEGIN { exit !(lit > 0.1) }'
}
# settle SHOT: takes SHOT again until two shots half a second apart differ in little more
# than the blinking cursor (the first frames fade in), at most 10 s.
settle() {
  local previous=$1.previous
  for _ in $(seq 1 20); do
    cp "$1" "$previous"
    sleep 0.5
    import -window root "$1" 2>/dev/null || continue
    awk -v c="$(measure changed "$previous" "$1")" 'BEGIN { exit !(c < 0.0005) }' && break
  done
  rm -f "$previous"
}
# screen_changed SHARE BEFORE SHOT: takes SHOT and succeeds once more than SHARE of its
# pixels differ from BEFORE. The title to the adventure changes about 8 %, a command's
# answer about 0.4 %, the blinking cursor 0.005 %.
screen_changed() {
  import -window root "$3" 2>/dev/null &&
    awk -v c="$(measure changed "$2" "$3")" -v share="$1" 'BEGIN { exit !(c > share) }'
}
captured_seconds() {
  local size
  size=$(stat -c %s "$capture" 2>/dev/null || echo 0)
  # 44100 frames of two 16-bit samples, or of two floats.
  echo $(( (size - 44) / (44100 * 4) ))
}
captured_at_least() { [ "$(captured_seconds)" -ge "$1" ]; }

# play LABEL FOLDER [ARGS...]: runs FOLDER\tindlebay.exe (a Windows path) from another
# folder and plays it; the shots and the game's output go to $scratch/LABEL-*.
play() {
  local label=$1 folder=$2; shift 2
  local shots=$scratch/$label
  mkdir -p "$shots"
  rm -f "$capture"
  step "$label: tindlebay.exe $*"
  (cd "$scratch" && exec wine "$folder\\tindlebay.exe" "$@" < /dev/null > "$shots/game.log" 2>&1) &
  game_pid=$!

  local window=""
  find_window() { window=$(xdotool search --onlyvisible --name '^Tindlebay$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
  if ! wait_for 90 find_window; then
    fail "$label: no window titled Tindlebay: $(cat "$shots/game.log")"
    kill "$game_pid"; wineserver -k; game_pid=""; return
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null

  if ! wait_for 60 screen_lit "$shots/title.png"; then
    fail "$label: the title screen stayed dark"
  else
    settle "$shots/title.png"
    local far
    far=$(measure distance "$scratch/linux-title.png" "$shots/title.png")
    awk -v d="$far" 'BEGIN { exit !(d < 8) }' ||
      fail "$label: the title screen is not the Linux build's (mean channel difference $far)"
  fi

  # Any key starts the adventure; a typed command writes its answer.
  xdotool key --delay 60 Return
  wait_for 20 screen_changed 0.03 "$shots/title.png" "$shots/adventure.png" ||
    fail "$label: Return did not leave the title screen"
  settle "$shots/adventure.png"
  # SDL 1.2 drops the second of two identical keys arriving within a few ms.
  xdotool type --delay 60 -- "go north"
  xdotool key --delay 60 Return
  # Settled, the prompt is empty again: what differs then is the answer, not the typing.
  if wait_for 20 screen_changed 0.002 "$shots/adventure.png" "$shots/command.png"; then
    settle "$shots/command.png"
  fi
  screen_changed 0.002 "$shots/adventure.png" "$shots/command.png" ||
    fail "$label: the typed command did not change the screen"

  # Music: at least two seconds captured, and the last of them not silent.
  if ! wait_for 60 captured_at_least 3; then
    fail "$label: $(captured_seconds) s of sound captured in a minute"
  else
    local rms
    rms=$(measure loudness "$capture" 2)
    awk -v r="$rms" 'BEGIN { exit !(r > 0.001) }' || fail "$label: the music is silent (RMS $rms)"
    echo "$label: $(captured_seconds) s of sound captured, RMS of the last 2 s $rms"
  fi

  # Escape leaves the adventure, then the game.
  xdotool key --delay 60 Escape
  wait_for 20 screen_lit "$shots/title-again.png"
  sleep 0.5
  xdotool key --delay 60 Escape
  local ended=""
  for _ in $(seq 1 150); do
    kill -0 "$game_pid" 2>/dev/null || { ended=yes; break; }
    sleep 0.2
  done
  if [ -z "$ended" ]; then
    fail "$label: the game still runs after Escape on the title screen"
    kill "$game_pid"; wineserver -k
  fi
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "$label: exit status $status: $(cat "$shots/game.log")"
  wineserver -w
  # A missing interface falls back to another with one line; a device or stream that
  # cannot start says so. A stream that stalls or is slow to stop is timing on a busy
  # machine, which the game rides out: shown, not failed.
  if grep -e "not available, using" -e "Error: Could not" -e "Error: No " -e "not supported" \
      "$shots/game.log"; then
    fail "$label: the game did not play through the interface asked for"
  fi
  grep -e "Stream stopped" -e "did not stop" "$shots/game.log" | sed "s/^/$label: note: /"
}

# check_settings LABEL: the settings file the first start wrote.
check_settings() {
  if [ ! -f "$settings" ]; then
    fail "$1: no settings file in the roaming folder ($(find "$roaming" -maxdepth 2 | head))"
    return
  fi
  tr -d '\r' < "$settings" > "$scratch/settings.txt"
  grep -qx "aa DirectSound" "$scratch/settings.txt" || fail "$1: the settings do not say aa DirectSound"
  grep -qx "w $width" "$scratch/settings.txt" && grep -qx "h $height" "$scratch/settings.txt" ||
    fail "$1: the settings do not hold the screen's size $width x $height: $(cat "$scratch/settings.txt")"
}

# check_text LABEL FOLDER: the terminal front end against the Linux build's.
check_text() {
  printf '%s\n' "look" "go north" "take bass" "go east" "drop bass" "inventory" "help" \
    "go south" "go west" "xyzzy" > "$scratch/commands.txt"
  "$linux_build/tindlebay-text" --seed 4242 --nosound < "$scratch/commands.txt" > "$scratch/linux-text.txt" 2>&1
  (cd "$scratch" && wine "$2\\tindlebay-text.exe" --seed 4242 --nosound) \
    < "$scratch/commands.txt" > "$scratch/$1-text.txt" 2>&1
  [ -s "$scratch/linux-text.txt" ] || fail "$1: the Linux terminal front end printed nothing"
  cmp -s "$scratch/linux-text.txt" "$scratch/$1-text.txt" ||
    fail "$1: tindlebay-text.exe does not print what the Linux build prints:
$(diff "$scratch/linux-text.txt" "$scratch/$1-text.txt" | head -n 20)"
}

linux_title

# --- install ---------------------------------------------------------------------------

step "silent install"
wine "$setup" /S < /dev/null > "$scratch/setup.log" 2>&1
wineserver -w
installed=$drive_c/Program\ Files/Tindlebay
(cd "$installed" 2>/dev/null && find . -type f | sed 's|^\./||' | sort) > "$scratch/installed.list"
grep -v -x uninstall.exe "$scratch/installed.list" | cmp -s - "$scratch/portable.list" ||
  fail "the installed files are not the portable folder's:
$(grep -v -x uninstall.exe "$scratch/installed.list" | diff "$scratch/portable.list" - | head -n 20)"
grep -qx uninstall.exe "$scratch/installed.list" || fail "no uninstall.exe"
shortcut=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Tindlebay.lnk
[ -f "$shortcut" ] || fail "no Start-menu entry"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tindlebay'
wine reg query "$uninstall_key" /v UninstallString < /dev/null 2>/dev/null | grep -q 'uninstall.exe' ||
  fail "no entry in the list of installed programs"

if [ -f "$installed/tindlebay.exe" ]; then
  play installed-directsound 'C:\Program Files\Tindlebay'
  check_settings installed
  play installed-wasapi 'C:\Program Files\Tindlebay' -aa WASAPI
  check_text installed 'C:\Program Files\Tindlebay'
fi

# --- uninstall -------------------------------------------------------------------------

step "silent uninstall"
echo "# the player's own" >> "$settings" 2>/dev/null
cp "$settings" "$scratch/settings.kept" 2>/dev/null
wine "$installed/uninstall.exe" /S < /dev/null > "$scratch/uninstall.log" 2>&1
# The uninstaller runs a copy of itself from the temporary folder: wait for it.
wineserver -w
while IFS= read -r file; do
  [ -e "$installed/$file" ] && fail "the uninstaller left $file"
done < "$scratch/installed.list"
[ -e "$installed" ] && fail "the uninstaller left the installation folder"
[ -e "$shortcut" ] && fail "the uninstaller left the Start-menu entry"
wine reg query "$uninstall_key" < /dev/null > /dev/null 2>&1 && fail "the uninstaller left its registry key"
cmp -s "$settings" "$scratch/settings.kept" || fail "the uninstaller touched the player's settings"

# --- the portable folder ----------------------------------------------------------------

step "the portable archive"
rm -rf "$roaming/Vantlow"
mkdir -p "$drive_c/Games"
unzip -q "$portable" -d "$drive_c/Games"
play portable 'C:\Games\Tindlebay'
check_settings portable
check_text portable 'C:\Games\Tindlebay'

[ $failures -eq 0 ] || { echo "$failures Windows check(s) failed"; exit 1; }
echo "Windows build: installer, game (DirectSound and WASAPI), terminal front end, uninstaller and portable archive are fine"
