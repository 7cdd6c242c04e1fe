#!/usr/bin/env bash
set -u
build=$1
prefix=$(mktemp -d /tmp/tindlebay-install-XXXXXX)
config=$(mktemp -d /tmp/tindlebay-install-config-XXXXXX)
trap 'rm -rf "$prefix" "$config"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null || fail "install"
for file in bin/tindlebay lib/tindlebay/tindlebay lib/tindlebay/synthPatches/SeqBass.inl \
            lib/tindlebay/fonts/MarsNeedsCunnilingus.ttf share/applications/tindlebay.desktop \
            share/icons/hicolor/128x128/apps/tindlebay.png share/man/man6/tindlebay.6; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done
[ -L "$prefix/bin/tindlebay" ] || fail "bin/tindlebay is not a link"
ls "$prefix"/lib/tindlebay/pitches/*.txt > /dev/null || fail "no pitch files"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix/share/applications/tindlebay.desktop" || fail "desktop file"
fi

# The help text from the installed game, through the link.
help=$(XDG_CONFIG_HOME=$config "$prefix/bin/tindlebay" --help) || fail "help status"
printf '%s\n' "$help" | grep -qx "Tindlebay.exe -w \[width\] -h \[height\] -a \[val\] win -ns -nm -aa \[name\]" ||
  fail "help text: $help"

# A short run from the installed place: it must find its patches, pitches and font
# through the link (no "Could not" lines), draw a few frames and quit cleanly.
output=$(cd / && XDG_CONFIG_HOME=$config TINDLEBAY_QUIT_AFTER_FRAMES=5 \
         "$prefix/bin/tindlebay" -win -w 640 -h 360 -ns 2>/dev/null) || fail "run status"
if printf '%s\n' "$output" | grep -E "Could not|No such file"; then
  fail "the installed game did not find its data"
fi

# The terminal front end beside it plays from the same folder and data.
text=$(cd / && printf 'go north\n' | "$prefix/lib/tindlebay/tindlebay-text" --nosound) || fail "text status"
printf '%s\n' "$text" | grep -q "^You are standing in a room" || fail "text front end: $text"
[ -e "$prefix/share/man/man6/tindlebay-text.6" ] || fail "missing share/man/man6/tindlebay-text.6"

cmake -DMANIFEST="$build/install_manifest.txt" -DPREFIX="$prefix" \
      -P "$(dirname "$0")/../../packaging/Uninstall.cmake" > /dev/null || fail "uninstall"
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "left behind: $left"
echo "installed, ran from $prefix/bin and uninstalled"
