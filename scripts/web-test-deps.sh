#!/usr/bin/env bash
# Installs the browser tests' npm packages (puppeteer-core and axe-core, at the versions
# locked in tests/web/package-lock.json) with npm ci into a cache outside the clone, keyed
# by the lock file, and prints the folder that holds node_modules as its last line. The
# browsers themselves are Debian's (scripts/deps.sh web): puppeteer never downloads one.
set -euo pipefail
me=web-test-deps.sh
cd "$(dirname "$0")/.."
repo=$PWD
# shellcheck source=cache-entry.sh
. scripts/cache-entry.sh
lock=$repo/tests/web/package-lock.json
key=$(cat tests/web/package.json "$lock" | sha256sum | cut -c1-16)
cache=$cache_base/web-test-npm/$key

# In the entry itself: node_modules is used where npm put it.
install_packages() {
  cp "$repo/tests/web/package.json" "$lock" "$cache/"
  cd "$cache"
  npm ci --no-audit --no-fund --ignore-scripts
}
# .done: the mark these entries have always had, so the ones made before stay in use.
build_into_cache --marker .done "$cache" "the browser tests' npm packages" install_packages
echo "$cache"
