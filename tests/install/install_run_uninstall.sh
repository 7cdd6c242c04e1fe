#!/usr/bin/env bash
# Installs the build into a prefix of its own, runs the game from there, uninstalls it,
# then stages an install under DESTDIR.
#
# A plain `cmake --install` writes the build's install_manifest.txt, which the uninstall
# target reads: the manifest of a player's own install from this build. The test installs
# the component every install rule belongs to (Unspecified) instead: the same files, listed
# in install_manifest_Unspecified.txt, which it moves away at once.
set -u
build=$1
prefix=$(mktemp -d /tmp/tindlebay-install-XXXXXX)
config=$(mktemp -d /tmp/tindlebay-install-config-XXXXXX)
stage=$(mktemp -d /tmp/tindlebay-install-stage-XXXXXX)
own=$(mktemp -d /tmp/tindlebay-install-manifest-XXXXXX)
trap 'rm -rf "$prefix" "$config" "$stage" "$own"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

user_manifest=$build/install_manifest.txt
manifest_state() { [ -e "$user_manifest" ] && cksum < "$user_manifest" || echo "none"; }
before=$(manifest_state)
# install_own [cmake --install options]: installs and keeps its manifest in $own.
install_own() {
  cmake --install "$build" --component Unspecified "$@" > /dev/null || return 1
  mv "$build/install_manifest_Unspecified.txt" "$own/manifest.txt"
}

install_own --prefix "$prefix" || fail "install"
# The data lives in share/tindlebay, reached through links beside the executable.
for file in bin/tindlebay lib/tindlebay/tindlebay lib/tindlebay/synthPatches/SeqBass.inl \
            lib/tindlebay/fonts/MarsNeedsCunnilingus.ttf share/tindlebay/pitches \
            share/applications/com.vantlow.tindlebay.desktop share/metainfo/com.vantlow.tindlebay.metainfo.xml \
            share/icons/hicolor/48x48/apps/com.vantlow.tindlebay.png \
            share/icons/hicolor/256x256/apps/com.vantlow.tindlebay.png share/man/man6/tindlebay.6.gz \
            share/doc/tindlebay/copyright; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done
for link in bin/tindlebay lib/tindlebay/synthPatches lib/tindlebay/pitches lib/tindlebay/fonts; do
  [ -L "$prefix/$link" ] || fail "$link is not a link"
done
ls "$prefix"/lib/tindlebay/pitches/*.txt > /dev/null || fail "no pitch files"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix/share/applications/com.vantlow.tindlebay.desktop" || fail "desktop file"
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

# The terminal front end beside it plays from the same folder and data, through its link.
text=$(cd / && printf 'go north\n' | "$prefix/bin/tindlebay-text" --nosound) || fail "text status"
printf '%s\n' "$text" | grep -q "^You are standing in a room" || fail "text front end: $text"
[ -e "$prefix/share/man/man6/tindlebay-text.6.gz" ] || fail "missing share/man/man6/tindlebay-text.6.gz"

cmake -DMANIFEST="$own/manifest.txt" -DPREFIX="$prefix" \
      -P "$(dirname "$0")/../../packaging/Uninstall.cmake" > /dev/null || fail "uninstall"
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || fail "left behind: $left"
for folder in lib/tindlebay share/tindlebay share/doc/tindlebay; do
  [ ! -e "$prefix/$folder" ] || fail "$folder left behind"
done

# Staged for a package (DESTDIR): everything lands under the stage, and the relative
# links work there too.
DESTDIR=$stage install_own --prefix /opt/tindlebay || fail "staged install"
XDG_CONFIG_HOME=$config "$stage/opt/tindlebay/bin/tindlebay" --help > /dev/null || fail "staged game"
[ -f "$stage/opt/tindlebay/lib/tindlebay/synthPatches/SeqBass.inl" ] || fail "staged data not beside the game"

# A player's own install from this build stays removable: its manifest is untouched.
[ "$(manifest_state)" = "$before" ] || fail "the build's install_manifest.txt was changed"

echo "installed, ran from $prefix/bin, uninstalled, and staged under DESTDIR"
