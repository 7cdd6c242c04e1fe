#!/usr/bin/env bash
# Gets one third-party source archive named in third_party/sources.txt, checks it against
# the SHA-256 written there, and prints the path of the checked copy as the last line of
# standard output.
#
# Usage: scripts/fetch-source.sh NAME [--sources DIR] [--offline] [--manifest FILE]
#   --sources DIR    a folder of archives (as named in the manifest) to take it from;
#                    default $TINDLEBAY_SOURCES
#   --offline        only the folder of archives (and the cache); also TINDLEBAY_OFFLINE=1
#   --manifest FILE  another manifest (default third_party/sources.txt)
#
# The routes, in order; the first file whose sum matches is taken, a file whose sum does
# not match is refused, and when none works one message names the archive, its sum and
# what each route found:
#   1. the folder of archives;
#   2. the system's own source packages: a private apt configuration made from the
#      system's archive entries (whatever hosts or file: folders they name, with deb-src
#      in place of deb and the same keys) is asked which version of the manifest's package
#      lists a file with this sum, and apt fetches that file (TINDLEBAY_APT_ETC names
#      another folder to read the entries from, default /etc/apt);
#   3. the addresses in the manifest.
# Checked archives are kept in ${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tindlebay}/sources
# and checked again on every use. The system's apt setup is never touched.
set -euo pipefail
me=fetch-source.sh
here=$(cd "$(dirname "$0")" && pwd)

name=
manifest=$here/../third_party/sources.txt
sources=${TINDLEBAY_SOURCES:-}
offline=${TINDLEBAY_OFFLINE:-0}
usage="usage: fetch-source.sh NAME [--sources DIR] [--offline] [--manifest FILE]"
while [ $# -gt 0 ]; do
  case $1 in
    --sources) sources=${2:?--sources needs a folder}; shift ;;
    --sources=*) sources=${1#--sources=} ;;
    --offline) offline=1 ;;
    --manifest) manifest=${2:?--manifest needs a file}; shift ;;
    --manifest=*) manifest=${1#--manifest=} ;;
    -*) echo "$me: unknown option: $1 ($usage)" >&2; exit 2 ;;
    *) [ -z "$name" ] || { echo "$me: one archive at a time ($usage)" >&2; exit 2; }; name=$1 ;;
  esac
  shift
done
[ -n "$name" ] || { echo "$usage" >&2; exit 2; }
[ -f "$manifest" ] || { echo "$me: no manifest at $manifest" >&2; exit 2; }

# --- the manifest's line -----------------------------------------------------------------

line=$(awk -v n="$name" '!/^[ \t]*(#|$)/ && $1 == n { print; exit }' "$manifest")
[ -n "$line" ] || { echo "$me: $name is not in $manifest" >&2; exit 2; }
read -r _ version sha256 file package where <<< "$line"
read -r -a addresses <<< "${where:-}"
case $sha256 in
  *[!0-9a-f]*) echo "$me: $name: the manifest's sum is not a SHA-256: $sha256" >&2; exit 2 ;;
esac
[ ${#sha256} -eq 64 ] || { echo "$me: $name: the manifest's sum is not a SHA-256: $sha256" >&2; exit 2; }
# The file name becomes a path: no folders, nothing an option parser would take.
case $file in
  "" | -* | .* | *[!A-Za-z0-9._+~-]*) echo "$me: $name: not a plain file name: $file" >&2; exit 2 ;;
esac
case $package in
  - | "" ) package= ;;
  *[!a-z0-9.+-]* | [!a-z0-9]*) echo "$me: $name: not a source package name: $package" >&2; exit 2 ;;
esac

base=${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tindlebay}
cache=$base/sources
mkdir -p "$cache"
# One fetch at a time (several build folders may configure at once).
exec 9> "$cache/.lock"
flock 9

kept=$cache/$sha256/$file
sum_of() { sha256sum "$1" | cut -d ' ' -f 1; }

# Takes a candidate file: moves it into the cache when its sum matches, else refuses it.
# The sum is taken of the copy that is kept, so nothing can change between check and use.
take() {
  local candidate=$1 route=$2 from=$3 got
  got=$(sum_of "$candidate")
  if [ "$got" != "$sha256" ]; then
    rm -f "$candidate"
    echo "$me: refused $file from $from: its SHA-256 is $got, not $sha256" >&2
    tried+=("$route: $from gave a file with SHA-256 $got: refused")
    return 1
  fi
  mkdir -p "$cache/$sha256"
  mv -f "$candidate" "$kept"
  echo "$me: $file ($name $version) from $route: $from" >&2
  echo "$kept"
  exit 0
}

tried=()
if [ -f "$kept" ]; then
  [ "$(sum_of "$kept")" = "$sha256" ] && { echo "$kept"; exit 0; }
  echo "$me: the cached $kept has changed; fetching it again" >&2
  rm -f "$kept"
fi
work=$(mktemp -d "$cache/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- 1. a folder of archives ---------------------------------------------------------------

if [ -z "$sources" ]; then
  tried+=("1. folder of archives: none named (--sources DIR or TINDLEBAY_SOURCES)")
elif [ ! -f "$sources/$file" ]; then
  tried+=("1. folder of archives: no $file in $sources")
else
  cp "$sources/$file" "$work/$file"
  take "$work/$file" "1. folder of archives" "$sources" || true
fi

# --- 2. the system's source packages -------------------------------------------------------

# Writes deb-src entries for every deb entry under $1 (an apt etc folder) into $2.
system_entries() {
  local etc=$1 out=$2 file
  for file in "$etc"/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
  done > "$out/system.sources"
  for file in "$etc"/sources.list "$etc"/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[ \t]*deb[ \t]/deb-src /p' "$file"
  done > "$out/system.list"
  [ -s "$out/system.sources" ] || [ -s "$out/system.list" ]
}

# The versions of $package whose sources list a file with the manifest's sum (several
# Debian revisions share one upstream archive), one a line.
versions_with_sum() {
  apt-cache "${apt_private[@]}" showsrc "$package" 2>/dev/null | awk -v want="$sha256" '
    /^Version:/ { version = $2 }
    /^[^ \t]/ { in_sums = ($1 == "Checksums-Sha256:"); next }
    in_sums && $1 == want && !seen[version]++ { print version }' || true
}

apt_route() {
  local etc=${TINDLEBAY_APT_ETC:-/etc/apt} apt=$base/apt found version uri
  if ! command -v apt-get >/dev/null; then
    tried+=("2. system source packages: no apt on this system"); return 0
  fi
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial"
  if ! system_entries "$etc" "$apt/sources.list.d"; then
    tried+=("2. system source packages: no archive entries in $etc"); return 0
  fi
  apt_private=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt/sources.list.d"
    -o Dir::State::Lists="$apt/lists"
    -o Dir::Cache="$apt"
    -o Dir::Cache::archives="$apt/archives"
    -o APT::Sandbox::User="$(id -un)"
    -o Debug::NoLocking=1
  )
  # The lists read last time are asked first; they are renewed when they lack the file.
  found=$(versions_with_sum)
  if [ -z "$found" ]; then
    echo "$me: asking the system's archives for $package's sources" >&2
    apt-get "${apt_private[@]}" -q update >&2 || true
    found=$(versions_with_sum)
  fi
  if [ -z "$found" ]; then
    tried+=("2. system source packages: no version of $package lists this file"); return 0
  fi
  # A mirror may list a version whose files it does not carry: the next one is tried.
  for version in $found; do
    uri=$(cd "$work" && apt-get "${apt_private[@]}" -q source --print-uris "$package=$version" 2>/dev/null |
          awk -v want="SHA256:$sha256" '$4 == want { gsub(/\047/, "", $1); print $1; exit }' || true)
    # Fetched unchecked by apt, to be checked below with the same words as every route.
    if [ -z "$uri" ] ||
       ! /usr/lib/apt/apt-helper "${apt_private[@]}" download-file "$uri" "$work/$file" >&2; then
      tried+=("2. system source packages: $package $version lists it, but it could not be fetched")
      continue
    fi
    take "$work/$file" "2. system source packages" "$package $version, $uri" || true
  done
}

if [ "$offline" = 1 ]; then
  tried+=("2. system source packages: skipped (offline)")
elif [ -z "$package" ]; then
  tried+=("2. system source packages: no Debian source package holds this file")
else
  apt_route
fi

# --- 3. the upstream addresses -------------------------------------------------------------

download() {
  local url=$1 out=$2
  if command -v curl >/dev/null; then
    curl -fsSL --retry 2 --connect-timeout 20 -o "$out" "$url"
  elif command -v wget >/dev/null; then
    wget -q -O "$out" "$url"
  else
    echo "$me: neither curl nor wget is here" >&2; return 1
  fi
}

# git+URL#TAG: upstream's tag archived as the manifest says.
git_archive() {
  local url=${1#git+} out=$2 tag
  tag=${url##*#}; url=${url%#*}
  command -v git >/dev/null || { echo "$me: git is missing" >&2; return 1; }
  git clone -q --depth 1 --branch "$tag" -- "$url" "$work/git" >&2 &&
    git -C "$work/git" archive --format=tar --prefix="${file%.tar.gz}/" "$tag" | gzip -n -9 > "$out"
}

if [ "$offline" = 1 ]; then
  tried+=("3. download: skipped (offline)")
elif [ ${#addresses[@]} -eq 0 ]; then
  tried+=("3. download: the manifest gives no address")
else
  for address in "${addresses[@]}"; do
    case $address in
      http://* | https://*) fetcher=download ;;
      git+https://*'#'*) fetcher=git_archive ;;
      *) tried+=("3. download: not an address this script takes: $address"); continue ;;
    esac
    rm -rf "${work:?}/git" "${work:?}/$file"
    echo "$me: downloading $address" >&2
    if "$fetcher" "$address" "$work/$file"; then
      take "$work/$file" "3. download" "$address" || true
    else
      tried+=("3. download: $address could not be fetched")
    fi
  done
fi

{
  echo "$me: no route gave $file ($name $version) with SHA-256 $sha256:"
  printf '  %s\n' "${tried[@]}"
  echo "  Put that file in a folder and name it with --sources DIR or TINDLEBAY_SOURCES."
} >&2
exit 1
