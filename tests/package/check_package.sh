#!/usr/bin/env bash
# Checks the Debian package made by scripts/package.sh: lintian (no errors, no warnings),
# the software-centre metadata and the menu entry, then unpacks it into a scratch root and
# runs the game from there through /usr/games/tindlebay: the exact help text, and a short
# run that draws a few frames, quits with status 0 and finds its data beside the real
# executable. Needs an X display (run it under xvfb-run).
# Usage: tests/package/check_package.sh tindlebay_<version>_amd64.deb
set -u
deb=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d /tmp/tindlebay-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Tags of the levels info and pedantic are shown for a reader; errors and warnings fail.
lintian --fail-on error,warning --display-info --pedantic "$deb" || fail "lintian"

dpkg-deb -x "$deb" "$root" || { echo "FAIL: cannot unpack $deb"; exit 1; }
# PortAudio is linked in, patched: the system's library must not be what the game gets.
depends=$(dpkg-deb -f "$deb" Depends)
case $depends in *libportaudio*) fail "the package depends on the system's PortAudio: $depends" ;; esac
grep -q '^Files: third_party/patches/portaudio19/' "$root/usr/share/doc/tindlebay/copyright" ||
  fail "the copyright file has no paragraph for PortAudio"
id=com.vantlow.tindlebay
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml

# appstreamcli fails on errors and warnings; info and pedantic notes are printed only.
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
# desktop-file-validate prints warnings but fails only on errors: any line counts.
report=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$report" ] || fail "desktop-file-validate: $report"
grep -qx "Icon=$id" "$desktop" || fail "the menu entry's icon is not $id"

# Every file the package names is where a player's system looks for it.
game=$root/usr/games/tindlebay
[ -L "$game" ] || fail "/usr/games/tindlebay is not in the package"
# Every command is a link to its program beside the data links, and has its manual page.
for command in "$root"/usr/games/*; do
  name=$(basename "$command")
  [ -L "$command" ] && [ "$(readlink -f "$command")" = "$root/usr/lib/games/tindlebay/$name" ] ||
    fail "/usr/games/$name does not lead to /usr/lib/games/tindlebay/$name"
  zcat "$root/usr/share/man/man6/$name.6.gz" 2>/dev/null | grep -q "^\.TH " || fail "no manual page for $name"
done
for size in 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "no $size-pixel icon"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/tindlebay/copyright" || fail "copyright file is not machine-readable"
grep -q '^License: OFL-1.1$' "$root/usr/share/doc/tindlebay/copyright" || fail "copyright misses the font's licence"
# The run below notices missing patches; an empty pitch folder or a missing font (read
# only in the adventure) it would not.
[ -f "$root/usr/lib/games/tindlebay/fonts/MarsNeedsCunnilingus.ttf" ] || fail "the font is not reachable beside the game"
pitches=$(ls "$here"/../../data/pitches/*.txt | wc -l)
[ "$(ls "$root"/usr/lib/games/tindlebay/pitches/*.txt 2>/dev/null | wc -l)" -eq "$pitches" ] ||
  fail "the $pitches pitch files are not reachable beside the game"

# The unpacked game, with a settings folder and a home of its own (so no font installed
# for the user stands in for the packaged one).
export XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home XDG_DATA_HOME=$scratch/home/data
mkdir -p "$XDG_CONFIG_HOME" "$HOME"
# The first start creates the settings folder and says so; after that, only the help.
expected=$here/../app/help.txt
{ echo "Created $XDG_CONFIG_HOME/Vantlow path."; cat "$expected"; } > "$scratch/first-help.txt"
for start in first second; do
  "$game" --help > "$scratch/help.txt"; status=$?
  [ $status -eq 0 ] || fail "--help exited with $status"
  [ $start = first ] && wanted=$scratch/first-help.txt || wanted=$expected
  cmp -s "$scratch/help.txt" "$wanted" || fail "help text on the $start start: $(diff "$wanted" "$scratch/help.txt")"
done

# A short run from outside its folder. The patches and pitch files are read on start-up;
# a missing one prints a "Could not ..." or "... error:" line naming the folder it looked in.
run() {
  (cd / && TINDLEBAY_QUIT_AFTER_FRAMES=5 "$1" -win -w 640 -h 360 -ns 2>/dev/null)
}
output=$(run "$game"); status=$?
[ $status -eq 0 ] || fail "the unpacked game exited with $status: $output"
if printf '%s\n' "$output" | grep -E "Could not|error:"; then
  fail "the unpacked game did not find its data"
fi
# The same check fails for the program alone, without its data beside it.
mkdir "$scratch/bare" && cp "$root/usr/lib/games/tindlebay/tindlebay" "$scratch/bare/"
run "$scratch/bare/tindlebay" | grep -q "Could not open patch file: $scratch/bare/synthPatches/" ||
  fail "the data check does not notice missing data"

[ $failures -eq 0 ] || { echo "$failures package check(s) failed"; exit 1; }
echo "package $deb: lintian, metadata and the unpacked game are fine"
