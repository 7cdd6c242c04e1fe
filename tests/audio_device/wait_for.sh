# Waiting for conditions in the real-server tests (sourced).

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Polls a command every 20 ms for up to $1 seconds.
wait_for() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -gt "$deadline" ] && return 1
    sleep 0.02
  done
}
