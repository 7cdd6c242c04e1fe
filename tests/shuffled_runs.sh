#!/usr/bin/env bash
# Runs every GoogleTest program of a build whole and in shuffled orders, each run with a
# fresh HOME and settings folder, so that no test passes only because another ran
# before it (made a folder, set the random generator, left a file). Needs a display
# for the programs that open windows: run it under tests/with_display.sh.
#
# Usage: tests/shuffled_runs.sh BUILD_DIR [SEEDS] [JOBS]
#   SEEDS: how many shuffled orders per program (seeds 1..SEEDS, default 3; 0: only the
#   whole run, as the sanitizer stage runs them); the whole, unshuffled run comes first. JOBS: programs run at once (default 2). The runs of one
#   program follow each other: some tests use a fixed file in the build folder.
set -u
build=$(cd "${1:?usage: shuffled_runs.sh BUILD_DIR [SEEDS] [JOBS]}" && pwd)
seeds=${2:-3}
jobs=${3:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The test programs: executables that list GoogleTest tests.
programs=()
for file in "$build"/*; do
  [ -f "$file" ] && [ -x "$file" ] || continue
  grep -q -a "gtest_shuffle" "$file" 2>/dev/null || continue
  programs+=("$file")
done
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $build"; exit 1; }

# runs PROGRAM: the whole run, then each shuffled one.
runs() {
  local seed
  for ((seed = 0; seed <= seeds; seed++)); do run "$1" "$seed"; done
}
# run PROGRAM SEED: one run, 0 for the whole unshuffled one; prints a line on failure.
run() {
  local program=$1 seed=$2 home
  home=$(mktemp -d "$work/home.XXXXXX")
  local flags=()
  [ "$seed" -gt 0 ] && flags=(--gtest_shuffle --gtest_random_seed="$seed")
  if ! (cd "$build" && env -u XDG_CONFIG_HOME HOME="$home" "$program" "${flags[@]}" > "$home.log" 2>&1); then
    echo "FAIL: $(basename "$program") ${flags[*]}"
    # A failed test names itself, and what it expected follows each ": Failure" line:
    # both, so that a failure seen once can still be read. A crash or a sanitizer's
    # report names nothing: its end does.
    if grep -q -E '^\[  FAILED  \]' "$home.log"; then
      grep -E -A 8 ': Failure$' "$home.log" | head -n 60
      grep -E '^\[  FAILED  \]' "$home.log" | head -n 5
    else
      tail -n 40 "$home.log"
    fi
  fi
  rm -rf "$home" "$home.log"
}
export -f run runs
export build work seeds

failures=$(printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -L 1 bash -c 'runs "$0"')
if [ -n "$failures" ]; then
  printf '%s\n' "$failures"
  exit 1
fi
if [ "$seeds" -eq 0 ]; then
  echo "${#programs[@]} test programs pass whole"
else
  echo "${#programs[@]} test programs pass whole and in $seeds shuffled orders each"
fi
