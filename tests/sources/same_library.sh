#!/usr/bin/env bash
# PortAudio's real pinned archives taken by each route give the same source tree, and
# the library built from the apt route's (a local file: archive, no Debian host), in a
# cache of its own, is the same bytes as the build's own library: the build depends
# neither on where its sources came from nor on the folder it ran in.
#
# The archives and the build's own library come the normal way first (the configure
# step has usually made them already).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/tests/sources/loopback_server.sh"
scripts=$repo/scripts
tmp=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The real archives, and where each route will find them.
mkdir -p "$tmp/folder" "$tmp/apt" "$tmp/etc/sources.list.d" "$tmp/web"
own_lib=$("$scripts/build-portaudio.sh" | tail -n 1)/lib/libportaudio.a
for name in portaudio19 portaudio19-debian; do
  archive=$("$scripts/fetch-source.sh" "$name" | tail -n 1)
  cp "$archive" "$tmp/folder/"
  cp "$archive" "$tmp/apt/"
  cp "$archive" "$tmp/web/"
done
version=$(awk '$1 == "portaudio19-debian" { print $2 }' "$repo/third_party/sources.txt")
printf 'Format: 3.0 (quilt)\nSource: portaudio19\nVersion: %s\n' "$version" > "$tmp/apt/portaudio19_$version.dsc"
(
  cd "$tmp/apt"
  files=(portaudio19_*)
  printf 'Package: portaudio19\nVersion: %s\nFormat: 3.0 (quilt)\nDirectory: .\n' "$version"
  for sum in md5sum sha256sum; do
    [ $sum = md5sum ] && echo 'Files:' || echo 'Checksums-Sha256:'
    for file in "${files[@]}"; do
      printf ' %s %s %s\n' "$($sum "$file" | cut -d ' ' -f 1)" "$(stat -c %s "$file")" "$file"
    done
  done
) > "$tmp/apt/Sources"
{
  printf 'Origin: local\nSuite: local\nDate: %s\nSHA256:\n' "$(LC_ALL=C date -u -R)"
  printf ' %s %s Sources\n' "$(sha256sum "$tmp/apt/Sources" | cut -d ' ' -f 1)" "$(stat -c %s "$tmp/apt/Sources")"
} > "$tmp/apt/Release"
printf 'Types: deb\nURIs: file:%s\nSuites: ./\nTrusted: yes\n' "$tmp/apt" > "$tmp/etc/sources.list.d/local.sources"

start_loopback_server "$tmp/web" "$tmp/server.log" || fail "the loopback web server did not start"
# The manifest with the loopback server in place of Debian's pool.
sed "s|https://deb.debian.org/debian/pool/main/p/portaudio19/|http://127.0.0.1:$port/|" \
  "$repo/third_party/sources.txt" > "$tmp/web-manifest"
unset TINDLEBAY_SOURCES TINDLEBAY_OFFLINE

# route NAME NUMBER COMMAND...: runs the command after it with a fresh cache, and checks that every
# archive came by that route.
route() {
  local name=$1 number=$2
  shift 2
  mkdir -p "$tmp/cache-$name"
  TINDLEBAY_CACHE=$tmp/cache-$name TINDLEBAY_APT_ETC=$tmp/etc "$@" > "$tmp/out-$name" 2> "$tmp/err-$name" ||
    { cat "$tmp/err-$name" >&2; fail "$name: $*"; }
  [ "$(grep -c "^fetch-source.sh: portaudio19.* from $number\\. " "$tmp/err-$name")" = 2 ] ||
    { cat "$tmp/err-$name" >&2; fail "$name: the archives did not come by route $number"; }
  tail -n 1 "$tmp/out-$name"
}
web_tree=$(route web 3 env TINDLEBAY_APT_ETC="$tmp/none" \
  "$scripts/source-tree.sh" portaudio19 --manifest "$tmp/web-manifest")
folder_tree=$(route folder 1 env TINDLEBAY_SOURCES="$tmp/folder" TINDLEBAY_OFFLINE=1 \
  "$scripts/source-tree.sh" portaudio19)
apt_lib=$(route apt 2 "$scripts/build-portaudio.sh")/lib/libportaudio.a
apt_tree=$(ls -d "$tmp/cache-apt"/trees/portaudio19-*)

diff -r "$web_tree" "$folder_tree" > /dev/null || fail "the download route's tree differs from the folder route's"
diff -r "$web_tree" "$apt_tree" > /dev/null || fail "the download route's tree differs from the apt route's"
cmp "$own_lib" "$apt_lib" || fail "the library from the apt route differs from the build's own"

echo "every route gives the same tree; the library is the same bytes ($(sha256sum "$apt_lib" | cut -c 1-16))"
