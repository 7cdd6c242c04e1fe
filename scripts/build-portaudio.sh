#!/usr/bin/env bash
# Builds PortAudio as the game links it: Debian's portaudio19 source, pinned in
# third_party/sources.txt (scripts/source-tree.sh), with the patches in
# third_party/patches/portaudio19 (applied in name order), as a static library with the
# ALSA, JACK and OSS host APIs. Prints the install folder (include/,
# lib/libportaudio.a, lib/pkgconfig/) as the last line of standard output.
#
# Usage: scripts/build-portaudio.sh [--source-only] [--host TRIPLE] [--cflags FLAGS]
#                                   [--ldflags FLAGS] [-- CONFIGURE-ARGUMENTS...]
#   --source-only   only prepare the patched source tree and print its folder (for a
#                   build of its own, e.g. a cross build; copy the tree before changing it)
#   --host TRIPLE   cross-compile (configure's --host), e.g. x86_64-w64-mingw32
#   --cflags FLAGS  extra compiler flags (e.g. a sanitizer's)
#   --ldflags FLAGS extra linker flags (a sanitizer's, for configure's own test programs)
#   arguments after -- go to configure as they are (they replace the host API choice)
# The sources come through scripts/fetch-source.sh: TINDLEBAY_SOURCES names a folder of
# archives, TINDLEBAY_OFFLINE=1 keeps to it.
#
# Everything is kept in ${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tindlebay}/portaudio,
# keyed by the source version, the patches' contents, the options and this script, so a
# rebuild of the game (or a fresh build folder) reuses it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
patches_dir=$here/../third_party/patches/portaudio19

source_only=0
host=
cflags=
ldflags=
configure_args=(--with-alsa --with-jack --with-oss)
while [ $# -gt 0 ]; do
  case $1 in
    --source-only) source_only=1 ;;
    --host) host=${2:?--host needs a value}; shift ;;
    --cflags) cflags=${2?--cflags needs a value}; shift ;;
    --ldflags) ldflags=${2?--ldflags needs a value}; shift ;;
    --) shift; configure_args=("$@"); break ;;
    *) echo "build-portaudio.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done

base=${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tindlebay}
cache=$base/portaudio
mkdir -p "$cache"
# One build at a time per cache (several build folders may configure at once).
exec 9> "$cache/.lock"
flock 9

debian_tree=$("$here/source-tree.sh" portaudio19 | tail -n 1)
version=$(awk '$1 == "portaudio19-debian" { print $2 }' "$here/../third_party/sources.txt")
digest() { sha256sum | cut -c 1-16; }
patch_list=("$patches_dir"/*.patch)
[ -f "${patch_list[0]}" ] || { echo "build-portaudio.sh: no patches in $patches_dir" >&2; exit 1; }
patch_key=$({ basename "$debian_tree"; for p in "${patch_list[@]}"; do basename "$p"; cat "$p"; done; } | digest)

# The patched source tree.
source_tree=$cache/src-$version-$patch_key
if [ ! -f "$source_tree/.patched" ]; then
  rm -rf "$source_tree" "$source_tree.new"
  cp -a "$debian_tree" "$source_tree.new"
  rm -f "$source_tree.new/.unpacked"
  for p in "${patch_list[@]}"; do
    patch -d "$source_tree.new" -p1 --batch --forward --quiet < "$p" >&2 ||
      { echo "build-portaudio.sh: $(basename "$p") does not apply to portaudio19 $version" >&2; exit 1; }
  done
  touch "$source_tree.new/.patched"
  mv "$source_tree.new" "$source_tree"
fi
if [ "$source_only" = 1 ]; then
  echo "$source_tree"
  exit 0
fi

# The compiler is part of the key: a sanitizer's objects need that compiler's runtime.
compiler=$("${CC:-cc}" --version 2>/dev/null | head -n 1 || true)
build_key=$({ echo "$patch_key"; echo "$compiler"; echo "$host"; echo "$cflags"; echo "$ldflags"; printf '%s\n' "${configure_args[@]}"; cat "$0"; } | digest)
prefix=$cache/$version-$build_key
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi

echo "build-portaudio.sh: building PortAudio $version (patched) into $prefix" >&2
# The build folder's name is left out of the objects, so the same sources and flags give
# the same library bytes.
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -a "$source_tree/." "$work/"
log=$cache/build-$version-$build_key.log
rm -rf "$prefix"
if ! (
  cd "$work"
  ./configure --prefix="$prefix" --enable-static --disable-shared --with-pic \
    ${host:+--host="$host"} "${configure_args[@]}" LDFLAGS="$ldflags" \
    CFLAGS="-O2 -g ${cflags} -ffile-prefix-map=$work=/usr/src/portaudio"
  # The library only: the tests and examples are not ours to build.
  make -j "$(nproc)" lib/libportaudio.la
  make install
) > "$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "build-portaudio.sh: the build failed; whole log in $log" >&2
  rm -rf "$prefix"
  exit 1
fi
touch "$prefix/.built"
echo "$prefix"
