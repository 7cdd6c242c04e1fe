#!/usr/bin/env bash
# Builds Tindlebay with its tests (installing what they need) and runs every test
# headless, in seven stages:
#   1. the plain build: every unit, pixel, end-to-end, install and long-play test;
#   2. the Debian package: built, checked by lintian and the metadata validators, and
#      the game run from it unpacked;
#   3. Windows: cross-built with mingw-w64, packaged as an archive and an NSIS
#      installer, and installed, played and uninstalled under Wine;
#   4. the browser: built with emscripten, packaged as a zip, and played from it in
#      headless Chromium (title against the plain build's, sound, commands, the screen
#      reader's text against tindlebay-text, the music worklet against tindlebay-render)
#      and loaded in Firefox ESR;
#   5. the same suite built with AddressSanitizer + UndefinedBehaviorSanitizer;
#   6. what the audio and main threads share, the audio device's helper threads, and
#      the device with the real PortAudio on a JACK server killed and held up, built
#      with ThreadSanitizer;
#   7. the libFuzzer targets: their corpora replayed, then a bounded fuzzing run.
# Any failure or sanitizer report fails the command. Each real-server cycle test runs at
# full count once, in the plain build; the sanitizer stages run a few cycles of each
# (CYCLES); the long play runs alone, as it measures timing.
#
# The third-party sources come through scripts/fetch-source.sh: a machine that cannot
# download them names a folder of the archives in TINDLEBAY_SOURCES.
#
# Xvfb runs with -noreset: otherwise it resets whenever its last client leaves, and a
# test that opens its window during that reset fails with "Couldn't open X11 display".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

# Every pinned source first: one that cannot be had stops the command now, with its
# message, not in the Windows stage.
for name in $(awk '!/^[ \t]*(#|$)/ { print $1 }' third_party/sources.txt); do
  scripts/fetch-source.sh "$name" > /dev/null
done

jobs=$(nproc)
headless() {
  xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +extension RANDR -nolisten tcp -noreset" "$@"
}
stage() { printf '\n=== %s ===\n' "$*"; }

stage "plain build and every test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_BUILD_TESTS=ON -DTINDLEBAY_BUILD_BENCHMARKS=ON
cmake --build build -j "$jobs"
headless ctest --test-dir build --output-on-failure -j "$jobs" -E '^longplay\.ShortRandomPlay$'
# Alone: it measures how late audio callbacks are.
headless ctest --test-dir build --output-on-failure -R '^longplay\.ShortRandomPlay$'
# Every test program whole and in two shuffled orders, each run with a fresh HOME: no
# test may pass only because another ran before it.
headless tests/shuffled_runs.sh build 2

stage "Debian package"
# The build's lines go to stderr through the inherited descriptor: tee /dev/stderr
# would reopen a redirected log file and truncate it.
deb=$(scripts/package.sh | tee >(cat >&2) | tail -n 1)
headless tests/package/check_package.sh "$deb"

stage "Windows"
# The third-party libraries are cross-built once and cached (minutes cold, seconds warm);
# the check plays the game under Wine against the plain build's title screen and text.
windows_start=$SECONDS
# The platform layer's own tests first: they need none of the libraries.
tests/windows/run_platform_tests.sh
windows_files=$(scripts/package-windows.sh | tee >(cat >&2) | tail -n 2)
tests/windows/check_windows.sh "$(sed -n 2p <<<"$windows_files")" "$(sed -n 1p <<<"$windows_files")" build
echo "Windows stage: $((SECONDS - windows_start)) s"

stage "browser"
# FreeType and SDL_ttf are built with emcc once and cached; the site is tested as a
# player gets it, unpacked from the zip, against the plain build's programs.
web_zip=$(scripts/package-web.sh | tee >(cat >&2) | tail -n 1)
rm -rf tests/artifacts/web && mkdir -p tests/artifacts/web
unzip -q "$web_zip" -d tests/artifacts/web/unpacked
tests/web/run_browser_tests.sh tests/artifacts/web/unpacked/"$(basename "$web_zip" .zip)" build tests/artifacts/web

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_SANITIZE=address,undefined \
  -DTINDLEBAY_BUILD_TESTS=ON -DTINDLEBAY_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
# Two passes. The test programs run with leak detection; Mesa's software driver is
# unloaded when a window closes, and what its worker threads allocated then shows up
# as leaks of an unknown module at exit, so it is kept loaded (after the sanitizer
# runtime, which must come first). The script tests (lower-case names) drive the real
# game through bash, xdotool and cmake, which must not inherit that preload: there the
# game runs with every memory check but leak detection, which the first pass covers.
# The long play measures real-time behaviour and is left to the plain build, as are the
# sources' tests; the real-server cycles run a few times each.
dri_driver=$(find /usr/lib -name swrast_dri.so 2>/dev/null | head -n 1)
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
headless env LD_PRELOAD="$(gcc -print-file-name=libasan.so) $dri_driver" \
  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E '^[a-z]+\.'
headless env ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1 \
  CYCLES=3 ctest --test-dir build-asan --output-on-failure -j "$jobs" -R '^[a-z]+\.' \
  -E '^longplay\.|^sources\.'

stage "ThreadSanitizer on what the threads share"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINDLEBAY_SANITIZE=thread \
  -DTINDLEBAY_BUILD_TESTS=ON -DTINDLEBAY_BUILD_BENCHMARKS=OFF
cmake --build build-tsan -j "$jobs" --target sharing_tests util_tests audio_device_tests sound_device_harness
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 CYCLES=3 \
  ctest --test-dir build-tsan --output-on-failure \
  -R '^(Sharing|RandomGenerator|StreamRevival|PortAudioDevice(Names|Test))\.|^audio\.SoundServerCycles\.jack'

stage "fuzzing"
scripts/fuzz.sh
