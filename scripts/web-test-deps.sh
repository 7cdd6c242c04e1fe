#!/usr/bin/env bash
# Installs the browser tests' npm packages (puppeteer-core, at the version locked in
# tests/web/package-lock.json) with npm ci into a cache outside the clone, keyed by the
# lock file, and prints the folder that holds node_modules as its last line. The
# browsers themselves are Debian's (scripts/deps.sh web): puppeteer never downloads one.
set -euo pipefail
cd "$(dirname "$0")/.."
lock=tests/web/package-lock.json
key=$(cat tests/web/package.json "$lock" | sha256sum | cut -c1-16)
cache=${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tindlebay}/web-test-npm/$key
if [ ! -f "$cache/.done" ]; then
  rm -rf "$cache" && mkdir -p "$cache"
  cp tests/web/package.json "$lock" "$cache/"
  echo "Installing the browser tests' npm packages into $cache" >&2
  (cd "$cache" && npm ci --no-audit --no-fund --ignore-scripts >&2)
  touch "$cache/.done"
fi
echo "$cache"
