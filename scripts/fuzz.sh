#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers,
# leak detection on) and runs each of them: first every input kept in fuzz/corpus/
# once, as a plain regression run, then a bounded fuzzing run starting from that
# corpus. New inputs go to a scratch folder, never back into the repository; a crash,
# hang, leak or failed check is kept in <build>/fuzz-artifacts/ and fails the script.
#
# Usage: scripts/fuzz.sh [seconds-per-target]   (default 20; 0 replays the corpus only)
# Environment: TINDLEBAY_FUZZ_BUILD (build folder, default build-fuzz),
#              TINDLEBAY_FUZZ_JOBS (parallel build jobs, default the core count),
#              TINDLEBAY_FUZZ_TARGETS (space-separated subset of the targets).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: seconds per target must be a whole number, not '$seconds'" >&2
  exit 2
fi
build=${TINDLEBAY_FUZZ_BUILD:-build-fuzz}
jobs=${TINDLEBAY_FUZZ_JOBS:-$(nproc)}
targets=(${TINDLEBAY_FUZZ_TARGETS:-settings_reader argument_passes patch_reader pitch_reader command_interpreter text_layout})

# Configured every time, so a folder made with other options still gets the fuzzers.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTINDLEBAY_BUILD_FUZZERS=ON -DTINDLEBAY_BUILD_TESTS=OFF -DTINDLEBAY_BUILD_BENCHMARKS=OFF \
  -DTINDLEBAY_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

artifacts="$build/fuzz-artifacts"
# In memory when possible: the readers take paths, so every input becomes a file. A
# fuzzer that stops on a finding leaves its files behind; the trap removes them.
scratch=$(mktemp -d -p "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/files"
export TMPDIR="$scratch/files"
mkdir -p "$artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in "${targets[@]}"; do
  fuzzer="$build/fuzz/fuzz_$target"
  corpus="fuzz/corpus/$target"
  options=(-timeout=5 -rss_limit_mb=2048 -artifact_prefix="$artifacts/$target-")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")

  mapfile -t inputs < <(find "$corpus" -type f 2>/dev/null | sort)
  # Without any file libFuzzer would start fuzzing with no time limit.
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "fuzz: $target: no corpus in $corpus"
    failed+=("$target")
    continue
  fi
  if ! "$fuzzer" "${options[@]}" "${inputs[@]}" >"$scratch/$target.replay.log" 2>&1; then
    echo "fuzz: $target: corpus replay FAILED (log below)"
    tail -n 40 "$scratch/$target.replay.log"
    failed+=("$target")
    continue
  fi
  echo "fuzz: $target: ${#inputs[@]} corpus inputs replayed"
  [ "$seconds" -eq 0 ] && continue

  mkdir -p "$scratch/$target"
  if ! "$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      "$scratch/$target" "$corpus" >"$scratch/$target.log" 2>&1; then
    echo "fuzz: $target: FINDING (log below, input in $artifacts/)"
    tail -n 40 "$scratch/$target.log"
    failed+=("$target")
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$target.log")
  coverage=$(grep -o 'cov: [0-9]*' "$scratch/$target.log" | tail -n 1 || true)
  echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, ${coverage:-cov: ?}, no findings"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
