# shellcheck shell=bash
# Sourced by the scripts that build third-party libraries for another platform
# (build-windows-deps.sh, build-web-deps.sh): their options, checked sources, our patches
# to them, licences, and the cache they are built into (cache-entry.sh). The sourcing
# script sets me (its name), repo (the checkout) and patch_platform (mingw, web): a
# package's patches are third_party/patches/<package>/ (every platform), then
# <package>-<patch_platform>/, each folder in name order.

# shellcheck source=cache-entry.sh
. "$repo/scripts/cache-entry.sh"

# The options every such script takes: --sources DIR, a folder of release archives tried
# first (exported as TINDLEBAY_SOURCES for fetch-source.sh).
take_source_options() {
  while [ $# -gt 0 ]; do
    case $1 in
      --sources) export TINDLEBAY_SOURCES=${2:?--sources needs a folder}; shift 2 ;;
      --sources=*) export TINDLEBAY_SOURCES=${1#--sources=}; shift ;;
      *) echo "usage: $me [--sources DIR]" >&2; exit 2 ;;
    esac
  done
}

# require_tools DEPS-MODE TOOL...: stops with a message naming what installs them.
require_tools() {
  local mode=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$me: $tool is missing (scripts/deps.sh $mode)" >&2; exit 1; }
  done
}

# The unpacked tree of a source (read-only: copied before use).
source_tree() { "$repo/scripts/source-tree.sh" "$1" | tail -n 1; }

# A checked release archive.
checked_archive() { "$repo/scripts/fetch-source.sh" "$1" | tail -n 1; }

# Sets patch_files to every patch of a package, in the order they are applied. An array:
# the checkout's path may hold spaces.
list_patches() {
  local dir file
  patch_files=()
  for dir in "$repo/third_party/patches/$1" "$repo/third_party/patches/$1-$patch_platform"; do
    for file in "$dir"/*.patch; do
      [ -f "$file" ] && patch_files+=("$file")
    done
  done
  return 0
}

# Every patch of a package with its name, in the order they are applied: for cache keys.
patch_contents() {
  local file
  list_patches "$1"
  for file in "${patch_files[@]}"; do
    printf '%s\n' "${file#"$repo"/}"
    cat "$file"
  done
}

# Applies a package's patches to the source tree in the current folder.
apply_patches() {
  local file
  list_patches "$1"
  for file in "${patch_files[@]}"; do
    echo "applying ${file#"$repo"/}"
    patch -p1 --forward --batch < "$file"
  done
}

# Copies a library's licence texts, and Debian's copyright file where there is one, into
# $prefix/share/licenses/$current/ for the packages to ship.
licence() {
  local dir=$prefix/share/licenses/$current file
  mkdir -p "$dir"
  for file in "$@"; do install -m 644 "$file" "$dir/"; done
  [ -f debian/copyright ] && install -m 644 debian/copyright "$dir/copyright"
  return 0
}
