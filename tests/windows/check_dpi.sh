#!/usr/bin/env bash
# The programs' manifest under display scaling: at 150 % (LogPixels 144) a program
# carrying it must be per-monitor DPI aware and see the screen's real pixels
# (TINDLEBAY_EXPECTED_SCREEN, WxH) as its size and as a screen-sized window's client
# area. The same probe without the manifest is printed beside it for comparison: on
# Windows it is DPI-unaware and sees a scaled-down screen; Wine 8 makes every program
# per-monitor aware, so there the two agree, and the manifest's own text is checked.
# Usage: check_dpi.sh PROBE_WITHOUT_MANIFEST PROBE_WITH_MANIFEST   (run in the Wine
# prefix and on the display of tests/windows/run_platform_tests.sh)
set -euo pipefail
plain=$1
aware=$2
screen=${TINDLEBAY_EXPECTED_SCREEN:?the real screen size, WxH}
key='HKCU\Control Panel\Desktop'

# The prefix is shared with the other platform tests: put its setting back however we end.
before=$(wine reg query "$key" /v LogPixels 2>/dev/null | tr -d '\r' | awk '/LogPixels/ { print $3 }' || true)
restore() {
  if [ -n "$before" ]; then
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$((before))" /f > /dev/null 2>&1 || true
  else
    wine reg delete "$key" /v LogPixels /f > /dev/null 2>&1 || true
  fi
}
trap restore EXIT
wine reg add "$key" /v LogPixels /t REG_DWORD /d 144 /f > /dev/null 2>&1

without=$(wine "$plain" | tr -d '\r')
with=$(wine "$aware" | tr -d '\r')
echo "at 150 %, without the manifest: $without"
echo "at 150 %, with the manifest:    $with"

status=0
for expected in manifest=pmv2 awareness=2 systemDpi=144 "screen=$screen" "window=$screen"; do
  if ! grep -qw -- "$expected" <<<"$with"; then
    echo "with the manifest: expected $expected"
    status=1
  fi
done
exit $status
