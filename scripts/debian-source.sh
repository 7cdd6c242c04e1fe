#!/usr/bin/env bash
# Fetches and unpacks one of Debian's source packages, and prints the unpacked folder as
# the last line of standard output.
# Usage: scripts/debian-source.sh PACKAGE[=VERSION] [cache-dir]
#
# The system's apt setup is never touched: a private apt configuration is made in the
# cache folder from the system's own Debian archive entries, with deb-src in place of deb
# and the same keyrings, so apt checks the signed index and every file's hash as usual.
# Downloads and unpacked trees are kept in the cache folder (default
# ${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tindlebay}/debian-source) and reused: copy
# the tree before changing it.
set -euo pipefail
command -v dpkg-source >/dev/null || { echo "debian-source.sh: dpkg-source is missing (package dpkg-dev)" >&2; exit 1; }

request=${1:?usage: debian-source.sh PACKAGE[=VERSION] [cache-dir]}
package=${request%%=*}
want_version=
[ "$request" != "$package" ] && want_version=${request#*=}
case $package in
  *[!a-z0-9.+-]* | "" ) echo "debian-source.sh: not a package name: $package" >&2; exit 2 ;;
esac
case $want_version in
  *[!A-Za-z0-9.+:~-]* ) echo "debian-source.sh: not a version: $want_version" >&2; exit 2 ;;
esac
base=${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tindlebay}
cache=$(realpath -m "${2:-$base/debian-source}")
mkdir -p "$cache/apt/sources.list.d" "$cache/apt/lists/partial" "$cache/apt/archives/partial" \
  "$cache/downloads" "$cache/trees"

# deb-src entries made from the system's deb entries that point at Debian's archive.
sources=$cache/apt/sources.list.d/debian-src.sources
{
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /debian-archive-keyring|debian\.org/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk '$1 == "deb" && /debian\.org/ {
           i = 2; opts = ""
           if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
           comps = ""; for (j = i + 2; j <= NF; j++) comps = comps " " $j
           gsub(/^ +|^\[|\]$/, "", opts)
           printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n", $i, $(i + 1), comps
           if (opts ~ /signed-by=/) { sub(/.*signed-by=/, "", opts); sub(/ .*/, "", opts); printf "Signed-By: %s\n", opts }
           printf "\n" }' "$file"
  done
} > "$sources.new"
grep -q '^Types: deb-src' "$sources.new" || { echo "debian-source.sh: no Debian archive entry in /etc/apt" >&2; exit 1; }
mv "$sources.new" "$sources"

apt_private=(
  -o Dir::Etc::SourceList=/dev/null
  -o Dir::Etc::SourceParts="$cache/apt/sources.list.d"
  -o Dir::State::Lists="$cache/apt/lists"
  -o Dir::Cache="$cache/apt"
  -o Dir::Cache::archives="$cache/apt/archives"
  -o APT::Sandbox::User="$(id -un)"
  -o Debug::NoLocking=1
)

# A tree unpacked before is reused without asking the network.
find_tree() {
  local dsc
  for dsc in "$cache/downloads/${package}_"*.dsc; do
    [ -f "$dsc" ] || continue
    local version
    version=$(sed -n 's/^Version: //p' "$dsc")
    if [ -z "$want_version" ] || [ "$version" = "$want_version" ]; then
      [ -f "$cache/trees/${package}_$version/.unpacked" ] && { echo "$cache/trees/${package}_$version"; return 0; }
    fi
  done
  return 1
}
if tree=$(find_tree); then
  echo "$tree"
  exit 0
fi

echo "debian-source.sh: fetching $request from Debian's archive" >&2
apt-get "${apt_private[@]}" -q update >&2
fetch() { (cd "$cache/downloads" && apt-get "${apt_private[@]}" -q --download-only source "$1" >&2); }
if ! fetch "$request"; then
  # A mirror may list a security update whose files it does not carry: with no version
  # asked for, the other versions it lists are tried, newest first.
  [ -z "$want_version" ] || exit 1
  fetched=
  for version in $(apt-cache "${apt_private[@]}" showsrc "$package" 2>/dev/null |
                   sed -n 's/^Version: //p' | sort -u -r -V); do
    echo "debian-source.sh: trying $package=$version" >&2
    if fetch "$package=$version"; then fetched=$version; break; fi
  done
  [ -n "$fetched" ] || { echo "debian-source.sh: no version of $package could be fetched" >&2; exit 1; }
  want_version=$fetched
fi

dsc=$(ls -t "$cache/downloads/${package}_"*.dsc | head -n 1)
if [ -n "$want_version" ]; then
  dsc=$(grep -l -x "Version: $want_version" "$cache/downloads/${package}_"*.dsc | head -n 1)
fi
version=$(sed -n 's/^Version: //p' "$dsc")
tree=$cache/trees/${package}_$version
rm -rf "$tree"
dpkg-source -x "$dsc" "$tree" >&2
touch "$tree/.unpacked"
echo "$tree"
