#!/usr/bin/env bash
# The third-party builders' patch lists from a checkout whose path holds spaces: every
# patch of a package is in the cache key's text (the same text as from any other path)
# and is applied, in name order, every platform's folder before the platform's own.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

spaced="$tmp/a clone/with  two spaces"
mkdir -p "$spaced"
cp -a "$repo/scripts" "$repo/third_party" "$spaced/"

# sourced CHECKOUT PLATFORM COMMAND...: a command of third-party-sources.sh, sourced from
# that checkout as the builders do.
sourced() {
  bash -c 'set -euo pipefail; me=test repo=$1 patch_platform=$2; shift 2
           . "$repo/scripts/third-party-sources.sh"; "$@"' sourced "$@"
}

# The real packages with patches: the key's text names and holds each patch file.
for case in "portaudio19 mingw" "portaudio19 web" "sdl-ttf2.0 web"; do
  read -r package platform <<< "$case"
  expected=$(
    for file in "$repo/third_party/patches/$package"/*.patch "$repo/third_party/patches/$package-$platform"/*.patch; do
      [ -f "$file" ] || continue
      printf '%s\n' "${file#"$repo"/}"
      cat "$file"
    done)
  [ -n "$expected" ] || fail "$package has no patches for $platform: the case tests nothing"
  [ "$(sourced "$spaced" "$platform" patch_contents "$package")" = "$expected" ] ||
    fail "$package ($platform): the key's text from a spaced path misses patches"
  [ "$(sourced "$repo" "$platform" patch_contents "$package")" = "$expected" ] ||
    fail "$package ($platform): the key's text from the checkout itself is not every patch"
done

# Applied: a made-up package whose second patch changes what its first made, and one
# patch for the browser alone.
demo=$spaced/third_party/patches/demo
mkdir -p "$demo" "$demo-web"
printf '%s\n' '--- /dev/null' '+++ b/greeting.txt' '@@ -0,0 +1 @@' '+one' > "$demo/01-make.patch"
printf '%s\n' '--- a/greeting.txt' '+++ b/greeting.txt' '@@ -1 +1 @@' '-one' '+two' > "$demo/02-change.patch"
printf '%s\n' '--- /dev/null' '+++ b/web.txt' '@@ -0,0 +1 @@' '+web' > "$demo-web/01-web.patch"
for platform in web mingw; do
  tree="$tmp/tree $platform"
  mkdir -p "$tree"
  (cd "$tree" && sourced "$spaced" "$platform" apply_patches demo) > "$tmp/applied" 2>&1 ||
    fail "demo ($platform): the patches did not apply: $(cat "$tmp/applied")"
  [ "$(cat "$tree/greeting.txt" 2>/dev/null)" = two ] ||
    fail "demo ($platform): the common patches were not both applied in order: $(cat "$tmp/applied")"
  if [ $platform = web ]; then
    [ -f "$tree/web.txt" ] || fail "demo (web): the browser's own patch was not applied"
  else
    [ ! -e "$tree/web.txt" ] || fail "demo (mingw): the browser's patch was applied to Windows"
  fi
done
echo "every patch seen from a path with spaces"
