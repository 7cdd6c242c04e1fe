# A headless X display of a script's own, for the scripts that drive the real game
# through X (sourced).

# start_own_display FOLDER: starts Xvfb on a free display (1920 x 1080, with GLX and
# RANDR, no TCP, and -noreset: otherwise it resets whenever its last client leaves)
# with its files in FOLDER, sets xvfb_pid for the caller's cleanup to end, and exports
# DISPLAY once the server takes clients. Status 1 when it did not start within about
# ten seconds; its messages are then in FOLDER/xvfb.log.
start_own_display() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 1920x1080x24 +extension GLX +extension RANDR -nolisten tcp -noreset \
    3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && break
    sleep 0.1
  done
  [ -s "$folder/display" ] || return 1
  export DISPLAY=":$(head -n 1 "$folder/display")"
}
