#!/usr/bin/env bash
# The fetch script's three routes on a tiny archive of our own, with no network: a folder
# of archives, a local apt archive named by a file: entry (no Debian host), and a web
# server on the loopback address. Each takes the pinned file; a file with another sum is
# refused in every route, with the one message, and nothing is unpacked from it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/tests/sources/loopback_server.sh"
fetch=$repo/scripts/fetch-source.sh
tree=$repo/scripts/source-tree.sh
tmp=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# --- the archives: the pinned one and an impostor of the same name ------------------------
make_archive() {  # folder, text
  mkdir -p "$tmp/make/tiny-1.0"
  printf '%s\n' "$2" > "$tmp/make/tiny-1.0/NOTES"
  mkdir -p "$1"
  tar -C "$tmp/make" --mtime=@0 --owner=0 --group=0 --sort=name -cf - tiny-1.0 | gzip -n > "$1/tiny_1.0.orig.tar.gz"
  rm -rf "$tmp/make"
}
make_archive "$tmp/good" "the pinned notes"
make_archive "$tmp/bad" "notes someone changed"
good_sum=$(sha256sum "$tmp/good/tiny_1.0.orig.tar.gz" | cut -d ' ' -f 1)
bad_sum=$(sha256sum "$tmp/bad/tiny_1.0.orig.tar.gz" | cut -d ' ' -f 1)

# --- a local apt archive (flat, unsigned, trusted by its entry) ----------------------------
# make_apt_archive FOLDER LISTED SERVED: a flat archive whose source package tiny 1.0-1
# lists LISTED's tiny_1.0.orig.tar.gz but serves SERVED's (another file, as a mirror gone
# wrong would), and whose newer tiny 1.1-1 lists a file of its own.
make_apt_archive() {
  local dir=$1 listed=$2 served=$3 version upstream file sum
  mkdir -p "$dir"
  cp "$listed/tiny_1.0.orig.tar.gz" "$dir/"
  printf 'the next release\n' > "$dir/tiny_1.1.orig.tar.gz"
  for version in 1.1-1 1.0-1; do
    upstream=${version%-*}
    printf 'Format: 3.0 (quilt)\nSource: tiny\nVersion: %s\n' "$version" > "$dir/tiny_$version.dsc"
    printf 'Package: tiny\nBinary: tiny\nVersion: %s\nMaintainer: Nobody <nobody@example.org>\n' "$version"
    printf 'Architecture: all\nFormat: 3.0 (quilt)\nDirectory: .\n'
    for sum in md5sum sha256sum; do
      [ $sum = md5sum ] && echo 'Files:' || echo 'Checksums-Sha256:'
      for file in "tiny_$version.dsc" "tiny_$upstream.orig.tar.gz"; do
        printf ' %s %s %s\n' "$($sum "$dir/$file" | cut -d ' ' -f 1)" "$(stat -c %s "$dir/$file")" "$file"
      done
    done
    printf '\n'
  done > "$dir/Sources"
  gzip -k -n "$dir/Sources"
  {
    printf 'Origin: tiny\nLabel: tiny\nSuite: local\nCodename: local\nDate: %s\nSHA256:\n' \
      "$(LC_ALL=C date -u -R)"
    for file in Sources Sources.gz; do
      printf ' %s %s %s\n' "$(sha256sum "$dir/$file" | cut -d ' ' -f 1)" "$(stat -c %s "$dir/$file")" "$file"
    done
  } > "$dir/Release"
  cp "$served/tiny_1.0.orig.tar.gz" "$dir/"
}
make_apt_archive "$tmp/apt-good" "$tmp/good" "$tmp/good"
make_apt_archive "$tmp/apt-bad" "$tmp/good" "$tmp/bad"
# apt_etc FOLDER ARCHIVE: an apt setup whose one entry is the local archive.
apt_etc() {
  mkdir -p "$1/sources.list.d"
  printf 'Types: deb\nURIs: file:%s\nSuites: ./\nTrusted: yes\n' "$2" > "$1/sources.list.d/local.sources"
}
apt_etc "$tmp/etc-good" "$tmp/apt-good"
apt_etc "$tmp/etc-bad" "$tmp/apt-bad"
mkdir -p "$tmp/etc-none"

# --- a web server on the loopback address --------------------------------------------------
mkdir -p "$tmp/web/good" "$tmp/web/bad"
cp "$tmp/good/tiny_1.0.orig.tar.gz" "$tmp/web/good/"
cp "$tmp/bad/tiny_1.0.orig.tar.gz" "$tmp/web/bad/"
start_loopback_server "$tmp/web" "$tmp/server.log" ||
  { echo "FAIL: the loopback web server did not start" >&2; exit 1; }
unset TINDLEBAY_SOURCES TINDLEBAY_OFFLINE

# manifest FILE SUM PACKAGE URL: the one line the script is asked about.
manifest() {
  printf '# test\ntiny 1.0 %s tiny_1.0.orig.tar.gz %s %s\n' "$2" "$3" "$4" > "$1"
}
manifest "$tmp/m-folder" "$good_sum" - "http://127.0.0.1:$port/none/tiny_1.0.orig.tar.gz"
manifest "$tmp/m-apt" "$good_sum" tiny "http://127.0.0.1:$port/none/tiny_1.0.orig.tar.gz"
manifest "$tmp/m-web" "$good_sum" - "http://127.0.0.1:$port/good/tiny_1.0.orig.tar.gz"

# run CASE MANIFEST ETC [options]: runs the script with a cache of its own; sets $out, $err, $rc.
run() {
  local case=$1 manifest=$2 etc=$3
  shift 3
  rc=0
  out=$(TINDLEBAY_CACHE="$tmp/cache-$case" TINDLEBAY_APT_ETC="$etc" \
        "$fetch" tiny --manifest "$manifest" "$@" 2> "$tmp/err-$case") || rc=$?
  err=$(cat "$tmp/err-$case")
}
# expect_good CASE ROUTE-NUMBER: the pinned file, from that route, kept in the cache.
expect_good() {
  local last
  last=$(tail -n 1 <<< "$out")
  [ "$rc" = 0 ] || { fail "$1: exit $rc: $err"; return; }
  [ "$last" = "$tmp/cache-$1/sources/$good_sum/tiny_1.0.orig.tar.gz" ] || fail "$1: printed $last"
  [ -f "$last" ] && [ "$(sha256sum "$last" | cut -d ' ' -f 1)" = "$good_sum" ] || fail "$1: $last is not the pinned file"
  grep -q "from $2\\. " <<< "$err" || fail "$1: not taken from route $2: $err"
}
# expect_refused CASE: one message naming the file, its sum and the three routes; nothing kept.
expect_refused() {
  [ "$rc" = 1 ] || fail "$1: exit $rc, not 1"
  [ -z "$out" ] || fail "$1: printed a path: $out"
  grep -q "refused tiny_1.0.orig.tar.gz .*SHA-256 is $bad_sum, not $good_sum" <<< "$err" ||
    fail "$1: the wrong file was not refused by name: $err"
  grep -q "no route gave tiny_1.0.orig.tar.gz (tiny 1.0) with SHA-256 $good_sum:" <<< "$err" ||
    fail "$1: no closing message: $err"
  for route in "1. folder of archives" "2. " "3. " "--sources DIR or TINDLEBAY_SOURCES"; do
    grep -qF -- "$route" <<< "$err" || fail "$1: the message leaves out \"$route\": $err"
  done
  [ -z "$(find "$tmp/cache-$1/sources" -type f -name 'tiny*' 2>/dev/null)" ] || fail "$1: a refused file was kept"
}

# 1. The folder route, offline: the apt entries and the address would not answer.
run folder "$tmp/m-folder" "$tmp/etc-none" --sources "$tmp/good" --offline
expect_good folder 1
TINDLEBAY_SOURCES=$tmp/good TINDLEBAY_OFFLINE=1 run folder-env "$tmp/m-folder" "$tmp/etc-none"
expect_good folder-env 1
# Once kept, no route is asked again; a kept file that changed is fetched anew.
run folder "$tmp/m-folder" "$tmp/etc-none" --offline
[ "$rc" = 0 ] || fail "cache: the kept file was not used"
echo changed >> "$tmp/cache-folder/sources/$good_sum/tiny_1.0.orig.tar.gz"
run folder "$tmp/m-folder" "$tmp/etc-none" --sources "$tmp/good" --offline
expect_good folder 1
grep -q "has changed" <<< "$err" || fail "cache: a changed kept file was not noticed: $err"

# 2. The apt route: a local archive whose entry names no Debian host; the version comes
# from the file's sum, not from what the archive lists newest.
run apt "$tmp/m-apt" "$tmp/etc-good"
expect_good apt 2
grep -q "tiny 1.0-1, file:" <<< "$err" || fail "apt: not taken from the file: archive: $err"

# 3. The download route, from the loopback server.
run web "$tmp/m-web" "$tmp/etc-none"
expect_good web 3

# A wrong file in every route is refused; a wrong file in one route does not stop a later
# route from giving the right one.
manifest "$tmp/m-bad" "$good_sum" tiny "http://127.0.0.1:$port/bad/tiny_1.0.orig.tar.gz"
for case in bad-folder bad-apt bad-web; do
  case $case in
    bad-folder) run "$case" "$tmp/m-folder" "$tmp/etc-none" --sources "$tmp/bad" --offline ;;
    bad-apt) manifest "$tmp/m-bad-apt" "$good_sum" tiny "http://127.0.0.1:$port/none/x"
             run "$case" "$tmp/m-bad-apt" "$tmp/etc-bad" ;;
    bad-web) manifest "$tmp/m-web-bad" "$good_sum" - "http://127.0.0.1:$port/bad/tiny_1.0.orig.tar.gz"
             run "$case" "$tmp/m-web-bad" "$tmp/etc-none" ;;
  esac
  expect_refused "$case"
done
run bad-all "$tmp/m-bad" "$tmp/etc-bad" --sources "$tmp/bad"
expect_refused bad-all
[ "$(grep -c '^fetch-source.sh: refused' <<< "$err")" = 3 ] || fail "bad-all: not refused in each route: $err"
run bad-then-good "$tmp/m-web" "$tmp/etc-bad" --sources "$tmp/bad"
expect_good bad-then-good 3

# Nothing is unpacked from a refused file.
rc=0
TINDLEBAY_CACHE=$tmp/cache-tree TINDLEBAY_APT_ETC=$tmp/etc-none \
  "$tree" tiny --manifest "$tmp/m-folder" --sources "$tmp/bad" --offline > /dev/null 2>&1 || rc=$?
[ "$rc" != 0 ] || fail "tree: a refused archive was unpacked"
[ -z "$(find "$tmp/cache-tree/trees" -mindepth 1 -maxdepth 1 ! -name .lock 2>/dev/null)" ] || fail "tree: something was unpacked"
TINDLEBAY_CACHE=$tmp/cache-tree TINDLEBAY_APT_ETC=$tmp/etc-none \
  "$tree" tiny --manifest "$tmp/m-folder" --sources "$tmp/good" --offline > "$tmp/tree-out" 2>/dev/null ||
  fail "tree: the pinned archive was not unpacked"
grep -qx "the pinned notes" "$(tail -n 1 "$tmp/tree-out")/NOTES" || fail "tree: not the pinned archive's contents"

# Malformed manifests and requests get one line, not a fetch.
printf 'tiny 1.0 %s ../../etc/passwd - -\n' "$good_sum" > "$tmp/m-path"
printf 'tiny 1.0 nothex tiny_1.0.orig.tar.gz - -\n' > "$tmp/m-sum"
for case in m-path m-sum; do
  run "$case" "$tmp/$case" "$tmp/etc-none" --sources "$tmp/good" --offline
  [ "$rc" = 2 ] && [ "$(wc -l <<< "$err")" = 1 ] || fail "$case: exit $rc, message: $err"
done
out=$(TINDLEBAY_CACHE="$tmp/cache-x" "$fetch" nothing --manifest "$tmp/m-folder" 2>&1) && fail "an unknown name was fetched"
grep -q "nothing is not in" <<< "$out" || fail "an unknown name: $out"

[ "$failures" = 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "every route takes the pinned file and refuses another"
