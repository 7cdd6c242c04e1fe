#!/usr/bin/env bash
# Unpacks one third-party source named in third_party/sources.txt and prints its folder as
# the last line of standard output. When the manifest also has NAME's Debian pieces (its
# orig-X components, unpacked into X/, and NAME-debian, Debian's packaging), they are
# unpacked with it and Debian's patches are applied in their series order, as
# dpkg-source -x does, so the tree is the one Debian builds.
#
# Usage: scripts/source-tree.sh NAME [fetch-source.sh options: --sources DIR, --offline,
#                                     --manifest FILE]
#
# The archives come through scripts/fetch-source.sh (checked against the manifest). Trees
# are kept in ${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tindlebay}/trees, keyed by the
# archives' sums, and reused: copy a tree before changing it.
set -euo pipefail
me=source-tree.sh
here=$(cd "$(dirname "$0")" && pwd)
name=${1:?usage: source-tree.sh NAME [--sources DIR] [--offline] [--manifest FILE]}
shift
manifest=$here/../third_party/sources.txt
args=("$@")
while [ $# -gt 0 ]; do
  case $1 in
    --manifest) manifest=${2:?--manifest needs a file}; shift ;;
    --manifest=*) manifest=${1#--manifest=} ;;
  esac
  shift
done

fetch() { "$here/fetch-source.sh" "$1" "${args[@]}" | tail -n 1; }
archive=$(fetch "$name")
packaging=
if awk -v n="$name-debian" '!/^[ \t]*#/ && $1 == n { found = 1 } END { exit !found }' "$manifest"; then
  packaging=$(fetch "$name-debian")
fi
components=()
for component in $(awk -v n="$name-" '!/^[ \t]*#/ && index($1, n) == 1 && $4 ~ /\.orig-[A-Za-z0-9-]+\.tar\./ { print $1 }' "$manifest"); do
  components+=("$(fetch "$component")")
done

# The cached archives sit in folders named by their sums.
key=$(printf '%s\n' "$archive" "$packaging" "${components[@]}" | sed 's|/[^/]*$||; s|.*/||' | sha256sum | cut -c 1-16)
base=${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tindlebay}
trees=$base/trees
tree=$trees/$name-$key
mkdir -p "$trees"
exec 9> "$trees/.lock"
flock 9
if [ -f "$tree/.unpacked" ]; then
  echo "$tree"
  exit 0
fi

rm -rf "$tree" "$tree.new"
mkdir -p "$tree.new"
# An archive holding one folder is unpacked without it, as dpkg-source does.
unpack() {
  local archive=$1 into=$2 tops strip=()
  tops=$(tar -tf "$archive" | sed 's|^\./||; s|/.*||' | sort -u | grep -c .)
  [ "$tops" = 1 ] && strip=(--strip-components=1)
  mkdir -p "$into"
  tar -xf "$archive" -C "$into" "${strip[@]}" --no-same-owner
}
unpack "$archive" "$tree.new"
for component in "${components[@]}"; do
  folder=${component##*.orig-}
  folder=${folder%%.tar.*}
  rm -rf "${tree:?}.new/$folder"
  unpack "$component" "$tree.new/$folder"
done
if [ -n "$packaging" ]; then
  rm -rf "$tree.new/debian"
  tar -xf "$packaging" -C "$tree.new" --no-same-owner
  series=$tree.new/debian/patches/series
  if [ -f "$series" ]; then
    # Each line: a patch's name, perhaps with a -pN option; # starts a comment.
    while read -r patch_name option _; do
      case $patch_name in "" | "#"*) continue ;; esac
      level=-p1
      case ${option:-} in -p[0-9]) level=$option ;; esac
      patch -d "$tree.new" -s -t -F 0 -N "$level" -u -V never -E --no-backup-if-mismatch \
        --reject-file=- < "$tree.new/debian/patches/$patch_name" >&2 ||
        { echo "$me: Debian's $patch_name does not apply to $(basename "$archive")" >&2; rm -rf "$tree.new"; exit 1; }
    done < "$series"
  fi
fi
touch "$tree.new/.unpacked"
mv "$tree.new" "$tree"
echo "$tree"
