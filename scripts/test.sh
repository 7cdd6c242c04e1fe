#!/usr/bin/env bash
# Builds Tindlebay with its tests (installing what they need) and runs every test
# headless, in seven stages:
#   1. the plain build: every unit, pixel, end-to-end, install and long-play test, and
#      every test program again whole and in two shuffled orders;
#   2. the Debian package: built, checked by lintian and the metadata validators, and
#      the game run from it unpacked;
#   3. Windows: cross-built with mingw-w64, packaged as an archive and an NSIS
#      installer, and installed, played and uninstalled under Wine;
#   4. the browser: built with emscripten, packaged as a zip, and played from it in
#      headless Chromium (title against the plain build's, sound, commands, the screen
#      reader's text against tindlebay-text, the music worklet against tindlebay-render)
#      and loaded in Firefox ESR; then heard through a real screen reader (Orca, with
#      its default settings, in a headful Chromium), against tindlebay-text;
#   5. the same suite built with AddressSanitizer + UndefinedBehaviorSanitizer;
#   6. what the audio and main threads share, the audio device's helper threads, and
#      the device with the real PortAudio on a JACK server killed and held up, built
#      with ThreadSanitizer;
#   7. the libFuzzer targets: their corpora replayed, then a bounded fuzzing run.
# Any failure or sanitizer report fails the command. Each real-server cycle test runs at
# full count once, in the plain build; the sanitizer stages run a few cycles of each
# (CYCLES).
#
# Two lanes share the two cores. The first runs the tests: the plain build's, then the
# sanitizer builds' (each waiting for its build). The second builds the sanitizer builds
# and fuzzes, then makes and checks the packages (Debian, Windows, browser) and runs the
# plain build's test programs in shuffled orders (these last two, and the screen reader's
# test after the browser's, go to whichever lane is free first): its work is
# mostly computing, while the first lane's longest tests mostly wait for sound servers
# they kill and hold up. Its builds and fuzzing, which measure nothing, run at the idle
# scheduling class, so they take only the time the tests leave; its checks run at a
# lower priority. The tests that start a JACK server of one name take a machine-wide
# lock (tests/audio_device/private_jack.sh), so they never overlap, from either lane.
# The long play, which measures how late audio callbacks are, runs alone at the end. Each stage's output goes to tests/artifacts/stages/<stage>.log and is
# printed when the stage ends; the times of all of them come last.
#
# Every compiler call goes through ccache (Debian's), kept with the other caches in
# ${TINDLEBAY_CACHE:-~/.cache/tindlebay}/ccache: a run on the same or a nearby commit
# compiles little. The third-party sources come through scripts/fetch-source.sh: a
# machine that cannot download them names a folder of the archives in TINDLEBAY_SOURCES.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
scripts/deps.sh test

# Every pinned source first: one that cannot be had stops the command now, with its
# message, not in the Windows stage.
for name in $(awk '!/^[ \t]*(#|$)/ { print $1 }' third_party/sources.txt); do
  scripts/fetch-source.sh "$name" > /dev/null
done

cache=${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tindlebay}
# CMake takes these as the launchers of every build folder it configures afresh: the
# plain, package, Windows, web, sanitizer and fuzzing builds. Paths under the checkout
# are taken relative to it, so a clone elsewhere finds the same entries.
export CCACHE_DIR=$cache/ccache CCACHE_BASEDIR=$repo CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=5G
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
mkdir -p "$CCACHE_DIR"
ccache --zero-stats > /dev/null

jobs=$(nproc)
headless() { tests/with_display.sh "$@"; }
stages=$repo/tests/artifacts/stages
rm -rf "$stages" && mkdir -p "$stages"
started=$(date +%s)

# stage NAME FUNCTION: runs one stage with its output in its log, prints the log when
# it ends, and marks it done (or failed) for a stage of the other lane that waits on it.
# idle_stage NAME FUNCTION: the same at the idle scheduling class, for work that times
# nothing (builds, fuzzing): it runs only on what the other stages leave of the cores.
idle_stage() { STAGE_CLASS=idle stage "$@"; }
stage() {
  local name=$1 status=0 start=$SECONDS
  shift
  printf '%s: %s started (at %d s)\n' "$(date +%T)" "$name" $(($(date +%s) - started))
  (
    set -euo pipefail
    [ "${STAGE_CLASS:-}" = idle ] && chrt --idle -p 0 $BASHPID > /dev/null
    "$@"
  ) > "$stages/$name.log" 2>&1 || status=$?
  {
    flock 9
    printf '\n=== %s (%d s, %s) ===\n' "$name" $((SECONDS - start)) \
      "$([ $status -eq 0 ] && echo passed || echo "FAILED, status $status")"
    cat "$stages/$name.log"
  } 9>"$stages/.print" # whole, never interleaved with the other lane's
  printf '%-28s %5d s  %s\n' "$name" $((SECONDS - start)) \
    "$([ $status -eq 0 ] && echo passed || echo FAILED)" >> "$stages/times.txt"
  if [ $status -ne 0 ]; then
    touch "$stages/$name.failed"
    return $status
  fi
  touch "$stages/$name.done"
}
# floating: the stages either lane may run, taken in this order by whichever lane comes
# to them first, so that neither lane waits long for the other at the end.
floating() {
  local name
  for name in browser shuffled-runs screen-reader; do
    mkdir "$stages/$name.taken" 2>/dev/null || continue
    stage "$name" "${name//-/_}" || return 1
  done
}
# after NAME: waits until the other lane's stage NAME has passed; fails if it failed.
after() {
  until [ -e "$stages/$1.done" ]; do
    if [ -e "$stages/$1.failed" ] || [ -e "$stages/lane.failed" ]; then
      echo "not run: $1 failed"
      return 1
    fi
    sleep 1
  done
}

# --- the stages ------------------------------------------------------------------------

plain_build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_BUILD_TESTS=ON -DTINDLEBAY_BUILD_BENCHMARKS=ON
  cmake --build build -j "$jobs"
}
plain_tests() {
  headless ctest --test-dir build --output-on-failure -j "$jobs" -E '^longplay\.ShortRandomPlay$'
}
# Every test program whole and in two shuffled orders, each run with a fresh HOME: no
# test may pass only because another ran before it.
# Not beside the plain tests: some tests of a program use a fixed file in the build folder.
shuffled_runs() {
  after plain-tests
  headless tests/shuffled_runs.sh build 2
}
# Alone, after everything else: it measures how late audio callbacks are.
long_play() { headless ctest --test-dir build --output-on-failure -R '^longplay\.ShortRandomPlay$'; }

debian_package() {
  local deb
  deb=$(scripts/package.sh | tail -n 1)
  headless tests/package/check_package.sh "$deb"
}

windows() {
  local files
  # The platform layer's own tests first: they need none of the libraries. The
  # third-party libraries are cross-built once and cached (minutes cold, seconds warm);
  # the check plays the game under Wine against the plain build's title screen and text.
  tests/windows/run_platform_tests.sh
  files=$(scripts/package-windows.sh | tail -n 2)
  tests/windows/check_windows.sh "$(sed -n 2p <<<"$files")" "$(sed -n 1p <<<"$files")" build
}

browser() {
  local zip
  # FreeType and SDL_ttf are built with emcc once and cached; the site is tested as a
  # player gets it, unpacked from the zip, against the plain build's programs.
  zip=$(scripts/package-web.sh | tail -n 1)
  rm -rf tests/artifacts/web && mkdir -p tests/artifacts/web
  unzip -q "$zip" -d tests/artifacts/web/unpacked
  tests/web/run_browser_tests.sh tests/artifacts/web/unpacked/"$(basename "$zip" .zip)" build tests/artifacts/web
}

# Orca hears the site the browser stage unpacked, played with its default settings.
screen_reader() {
  local page
  after browser
  page=$(ls tests/artifacts/web/unpacked/*/index.html | head -n 1)
  tests/web/screen_reader.sh "$(dirname "$page")" build/tindlebay-text tests/artifacts/screen-reader
}

asan_build() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_SANITIZE=address,undefined \
    -DTINDLEBAY_BUILD_TESTS=ON -DTINDLEBAY_BUILD_BENCHMARKS=OFF
  cmake --build build-asan -j "$jobs"
}
# Two passes. The test programs run with leak detection, each once and whole (one
# process a program, not a test: each test alone in its process is the plain build's
# check, and the shuffled runs'; what the sanitizers add, they find as well in a whole
# run, at a third of the time); Mesa's software driver is
# unloaded when a window closes, and what its worker threads allocated then shows up
# as leaks of an unknown module at exit, so it is kept loaded (after the sanitizer
# runtime, which must come first). The script tests (lower-case names) drive the real
# game through bash, xdotool and cmake, which must not inherit that preload: there the
# game runs with every memory check but leak detection, which the first pass covers.
# The long play measures real-time behaviour and is left to the plain build, as are the
# sources' tests; the real-server cycles run a few times each.
asan_tests() {
  local dri_driver
  dri_driver=$(find /usr/lib -name swrast_dri.so 2>/dev/null | head -n 1)
  export LSAN_OPTIONS=suppressions=$repo/tests/sanitizers/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  after asan-build
  headless env LD_PRELOAD="$(gcc -print-file-name=libasan.so) $dri_driver" \
    ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    tests/shuffled_runs.sh build-asan 0 "$jobs"
  headless env ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1 \
    CYCLES=3 ctest --test-dir build-asan --output-on-failure -j "$jobs" -R '^[a-z]+\.' \
    -E '^longplay\.|^sources\.'
}

tsan_build() {
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_SANITIZE=thread \
    -DTINDLEBAY_BUILD_TESTS=ON -DTINDLEBAY_BUILD_BENCHMARKS=OFF
  cmake --build build-tsan -j "$jobs" --target sharing_tests util_tests audio_device_tests sound_device_harness
}
tsan_tests() {
  after tsan-build
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 CYCLES=3 \
    ctest --test-dir build-tsan --output-on-failure \
    -R '^(Sharing|RandomGenerator|StreamRevival|PortAudioDevice(Names|Test))\.|^audio\.SoundServerCycles\.jack'
}

fuzzing() { scripts/fuzz.sh; }

# --- the lanes -----------------------------------------------------------------------

stage plain-build plain_build

computing_lane() {
  idle_stage asan-build asan_build &&
    idle_stage tsan-build tsan_build &&
    idle_stage fuzzing fuzzing &&
    stage debian-package debian_package &&
    stage windows windows &&
    floating || { touch "$stages/lane.failed"; return 1; }
}
# A session of its own, so that a failure of the other lane stops all of it at once.
setsid nice -n 10 bash -c "$(declare -f); $(declare -p jobs stages started repo); computing_lane" &
computing_pid=$!
trap 'kill -- -$computing_pid 2>/dev/null || true' EXIT

testing_status=0
stage plain-tests plain_tests &&
  stage asan-tests asan_tests &&
  stage tsan-tests tsan_tests &&
  floating || testing_status=$?
# A failure here need not wait for the other lane's remaining packages.
[ $testing_status -ne 0 ] && kill -- -$computing_pid 2>/dev/null
computing_status=0
wait $computing_pid || computing_status=$?

[ $testing_status -eq 0 ] && [ $computing_status -eq 0 ] && stage long-play long_play || true

printf '\n=== stage times (%d s in all) ===\n' $(($(date +%s) - started))
cat "$stages/times.txt"
ccache --show-stats | sed -n '1,/Local storage/p' | grep -E 'Hits|Misses|Cacheable' || true
if [ $testing_status -ne 0 ] || [ $computing_status -ne 0 ] || ! [ -e "$stages/long-play.done" ]; then
  echo "scripts/test.sh: FAILED"
  exit 1
fi
exit 0
