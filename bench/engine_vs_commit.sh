#!/bin/bash
# The engine's worst case (tindlebay-bench-audio's BM_WorstCase: 128 voices and 4 drums,
# 512-frame calls) of this checkout against another commit's, run in turns in one go so
# that the machine's load weighs on both alike; prints each round's CPU time per buffer
# and the ratio (other commit's time / this checkout's: above 1 means this one is faster).
#
#   bench/engine_vs_commit.sh [COMMIT [ROUNDS]]     (defaults: main, 5)
#
# The other commit is taken with git archive into $TINDLEBAY_VS_DIR/<commit id>
# (default /tmp/tindlebay-engine-vs) and built there once; this checkout is built in
# $BUILD (default build). TINDLEBAY_VECTOR (sse2, avx2, avx512) holds this checkout to
# a narrower path; a commit that does not know it ignores it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-main}
rounds=${2:-5}
build=${BUILD:-$here/build}
case $build in /*) ;; *) build=$here/$build ;; esac
id=$(git -C "$here" rev-parse --verify "$commit^{commit}")
other=${TINDLEBAY_VS_DIR:-/tmp/tindlebay-engine-vs}/$id

launchers=()
if command -v ccache >/dev/null; then
  launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
configure() { # source folder, build folder
  [ -f "$2/CMakeCache.txt" ] ||
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_BUILD_TESTS=ON "${launchers[@]}" >/dev/null
  nice -n 10 cmake --build "$2" -j2 --target tindlebay-bench-audio >/dev/null
}
if [ ! -d "$other/src" ]; then
  mkdir -p "$other/src.part"
  git -C "$here" archive "$id" | tar -x -C "$other/src.part"
  mv "$other/src.part" "$other/src"
fi
echo "building $commit ($id) in $other/build" >&2
configure "$other/src" "$other/build"
echo "building this checkout in $build" >&2
configure "$here" "$build"

# CPU microseconds per 512-frame buffer of one run.
worstCase() {
  "$1/tindlebay-bench-audio" --benchmark_filter='^BM_WorstCase/' --benchmark_format=json 2>/dev/null |
    python3 -c 'import json, sys
text = sys.stdin.read()  # the program prints a line of its own before the report
runs = [b for b in json.loads(text[text.find("{"):])["benchmarks"] if b.get("run_type") == "iteration"]
if not runs or runs[0].get("error_occurred"):
    sys.exit("the worst case did not run")
print("%.1f" % runs[0]["cpu_time"])'
}

others=() ours=()
for ((round = 1; round <= rounds; ++round)); do
  a=$(worstCase "$other/build")
  b=$(TINDLEBAY_VECTOR=${TINDLEBAY_VECTOR:-} worstCase "$build")
  others+=("$a") ours+=("$b")
  echo "round $round: $commit $a us, this checkout $b us per buffer, ratio $(python3 -c "print('%.2f' % ($a / $b))")"
done
python3 - "${others[*]}" "${ours[*]}" "$commit" <<'PY'
import statistics, sys
a = [float(v) for v in sys.argv[1].split()]
b = [float(v) for v in sys.argv[2].split()]
ratios = sorted(x / y for x, y in zip(a, b))
print("%s: median %.1f us, this checkout: median %.1f us per 512-frame buffer" % (sys.argv[3], statistics.median(a), statistics.median(b)))
print("speed-up (%s / this checkout, CPU time): median %.2f, rounds %s" % (sys.argv[3], statistics.median(ratios), " ".join("%.2f" % r for r in ratios)))
PY
