# shellcheck shell=bash
# Sourced by the scripts that build something into the cache outside the clone
# (build-windows-deps.sh and build-web-deps.sh through third-party-sources.sh,
# web-test-deps.sh). The sourcing script sets me (its name, for messages).
#
# The cache is ${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tindlebay}. Several clones,
# build folders or CI jobs share it and may run at once, so an entry is only ever made
# while its lock is held: a second run on the same entry waits, then finds it built.

# shellcheck disable=SC2034 # for the sourcing script
cache_base=${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tindlebay}

# build_into_cache [--marker NAME] ENTRY WHAT STEP [ARGUMENTS...]
# Makes the cache entry ENTRY (a folder) unless it is built already, holding ENTRY.lock
# throughout. A built entry holds the file NAME (default .built), touched last, so an
# entry left half-made by a failure or an interrupt is made again from nothing. STEP runs
# with its arguments in a subshell with set -e, in the fresh, empty folder ENTRY.work
# (removed after success), with its output in ENTRY.log; WHAT names it in the messages.
# On failure the log's tail is shown and the status is 1. Sets cache_built to 1 when
# this call made the entry, 0 when it was there. Call it as a command of its own, not as
# a condition (if, ||): there bash ignores set -e inside, and a failing step would go on.
build_into_cache() {
  local cache_marker=.built
  if [ "$1" = --marker ]; then cache_marker=$2; shift 2; fi
  local cache_entry=$1 cache_what=$2 cache_lock cache_status cache_errexit=0
  shift 2
  # shellcheck disable=SC2034 # for the caller
  cache_built=0
  mkdir -p "$(dirname "$cache_entry")"
  exec {cache_lock}> "$cache_entry.lock"
  flock "$cache_lock"
  if [ -f "$cache_entry/$cache_marker" ]; then
    exec {cache_lock}>&-
    return 0
  fi
  echo "$me: building $cache_what into $cache_entry" >&2
  rm -rf "$cache_entry" "$cache_entry.work"
  mkdir -p "$cache_entry" "$cache_entry.work"
  # Not the condition of an if: there, set -e would not stop the step at a failure.
  [[ $- == *e* ]] && cache_errexit=1
  set +e
  (
    set -e
    cd "$cache_entry.work"
    "$@"
  ) > "$cache_entry.log" 2>&1
  cache_status=$?
  [ "$cache_errexit" = 1 ] && set -e
  if [ "$cache_status" -ne 0 ]; then
    tail -n 40 "$cache_entry.log" >&2
    echo "$me: $cache_what failed; the whole log is $cache_entry.log" >&2
    exec {cache_lock}>&-
    return 1
  fi
  rm -rf "$cache_entry.work"
  touch "$cache_entry/$cache_marker"
  cache_built=1
  exec {cache_lock}>&-
}
