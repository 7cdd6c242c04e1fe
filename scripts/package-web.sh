#!/usr/bin/env bash
# Builds the game for the browser and packs the site: one folder with index.html and
# everything it loads, plus the licences, zipped. Prints the zip's path as its last line:
# build-web/Tindlebay-<version>-web.zip. Unpacked onto any static host it plays: no
# threads, no SharedArrayBuffer, no special headers.
# Usage: scripts/package-web.sh [--sources DIR]   (DIR: where SDL_ttf's release archive
# and SHA256SUMS are; see scripts/build-web-deps.sh)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-web

"$repo/scripts/deps.sh" web >&2
prefix=$("$repo/scripts/build-web-deps.sh" "$@" | tail -n 1)
# emcc's JavaScript tools need Debian's acorn.
NODE_PATH=$(dpkg -L node-acorn | sed -n 's|/acorn/package.json$||p' | head -n 1)
export NODE_PATH

emcmake cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTINDLEBAY_WEB_PREFIX="$prefix" >&2
cmake --build "$build" -j "$(( $(nproc) < 2 ? $(nproc) : 2 ))" >&2

version=$(sed -n 's/^project(Tindlebay VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
name=Tindlebay-$version-web
stage=$build/package
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage/$name"
cp -r "$build/site/." "$stage/$name/"
(cd "$stage" && zip -q -r -9 -X "$build/$name.zip" "$name")
echo "$build/$name.zip"
