# A headless X display of a script's own, for the scripts that drive the real game
# through X (sourced).

# start_own_display FOLDER [XVFB ARGUMENTS]: starts Xvfb on a free display with its
# files in FOLDER, sets xvfb_pid for the caller's cleanup to end, and exports DISPLAY
# once the server takes clients. The arguments default to a 1920 x 1080 screen with GLX
# and RANDR; no TCP and -noreset are always given (without -noreset Xvfb resets whenever
# its last client leaves, and a window opened during that reset fails with "Couldn't
# open X11 display"). Xvfb picks the number itself (-displayfd) and says it once it
# accepts clients, so displays started at the same moment, by builds run side by side,
# never take the same one (xvfb-run -a can: it picks the number first). Status 1 when it
# did not start within about thirty seconds (a busy machine); its messages are then in FOLDER/xvfb.log.
start_own_display() {
  local folder=$1
  shift
  [ $# -gt 0 ] || set -- -screen 0 1920x1080x24 +extension GLX +extension RANDR
  Xvfb -displayfd 3 "$@" -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 300); do
    [ -s "$folder/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$folder/display" ] || return 1
  export DISPLAY=":$(head -n 1 "$folder/display")"
}
