# Sourced by the sources' tests: start_loopback_server FOLDER LOG serves FOLDER over HTTP
# on 127.0.0.1 at a free port, sets $server (its pid, for the caller's clean-up) and
# $port, and keeps proxies away from the loopback address. Returns 1, with the server's
# own lines on stderr, when it has not said its port within 10 s.
start_loopback_server() {
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" > "$2" 2>&1 &
  server=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$2" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$2" >&2; return 1; }
  export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
}
