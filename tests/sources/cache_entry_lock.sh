#!/usr/bin/env bash
# The builders' one way into the cache (scripts/cache-entry.sh), with a made-up build
# step: two runs at once on one entry build it once, the second waiting for the first
# and then finding it built; a failing step stops at its first failing command, leaves
# no entry that counts as built, and the next run makes it afresh.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export TINDLEBAY_CACHE=$tmp/cache

# run.sh NAME ENTRY STEP: one run; the steps note their run's name in $tmp/started.
cat > "$tmp/run.sh" <<'SCRIPT'
set -euo pipefail
me=$1 tmp=$4
. "$5/scripts/cache-entry.sh"
entry=$cache_base/$2
# Holds the entry until the test says go.
slow() {
  echo "$me" >> "$tmp/started"
  while [ ! -f "$tmp/go" ]; do sleep 0.05; done
  echo "made by $me" > "$entry/thing"
}
failing() {
  echo "$me" >> "$tmp/started"
  false
  touch "$entry/thing"
}
build_into_cache "$entry" "the thing" "$3"
echo "built=$cache_built"
SCRIPT
run() { bash "$tmp/run.sh" "$1" "$2" "$3" "$tmp" "$repo"; }
# wait_for COMMAND...: up to half a minute (the machine may be busy).
wait_for() {
  for _ in $(seq 600); do "$@" && return 0; sleep 0.05; done
  return 1
}

# --- two runs at once ----------------------------------------------------------------
run first entry slow > "$tmp/out-first" 2>&1 & pids+=($!)
wait_for grep -qx first "$tmp/started" 2>/dev/null || fail "the first run's step never started"
run second entry slow > "$tmp/out-second" 2>&1 & pids+=($!)
sleep 1
kill -0 "${pids[1]}" 2>/dev/null || fail "the second run did not wait: $(cat "$tmp/out-second")"
[ "$(cat "$tmp/started")" = first ] || fail "the second run built while the first held the entry"
touch "$tmp/go"
wait "${pids[0]}" || fail "the first run failed: $(cat "$tmp/out-first")"
wait "${pids[1]}" || fail "the second run failed: $(cat "$tmp/out-second")"
pids=()
grep -qx built=1 "$tmp/out-first" || fail "the first run did not build: $(cat "$tmp/out-first")"
grep -qx built=0 "$tmp/out-second" || fail "the second run did not find it built: $(cat "$tmp/out-second")"
[ "$(cat "$tmp/started")" = first ] || fail "the entry was built more than once: $(cat "$tmp/started")"
[ "$(cat "$TINDLEBAY_CACHE/entry/thing")" = "made by first" ] || fail "the entry lost what the first run made"
[ -f "$TINDLEBAY_CACHE/entry/.built" ] || fail "the entry is not marked built"

# --- a failing step ------------------------------------------------------------------
rm -f "$tmp/started"
rc=0
run broken broken failing > "$tmp/out-broken" 2>&1 || rc=$?
[ $rc = 1 ] || fail "a failing step gave exit $rc: $(cat "$tmp/out-broken")"
[ ! -e "$TINDLEBAY_CACHE/broken/thing" ] || fail "the step went on after its failing command"
[ ! -e "$TINDLEBAY_CACHE/broken/.built" ] || fail "a failed entry is marked built"
grep -q "broken: the thing failed; the whole log is $TINDLEBAY_CACHE/broken.log" "$tmp/out-broken" ||
  fail "no message names the log: $(cat "$tmp/out-broken")"
run again broken slow > "$tmp/out-again" 2>&1 || fail "the entry was not made again: $(cat "$tmp/out-again")"
grep -qx built=1 "$tmp/out-again" || fail "the failed entry counted as built: $(cat "$tmp/out-again")"
echo "one build per entry, failures never built"
