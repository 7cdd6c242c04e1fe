#!/usr/bin/env bash
# The browser build's tests, after scripts/package-web.sh: the game in headless Chromium
# (tests/web/game.js, against the Linux build's title and tindlebay-text), the page
# against axe-core's accessibility rules (tests/web/axe.js), the music worklet against
# the native offline render (tests/web/music-render.js) and in a live page
# (tests/web/music-live.js), and the page in Firefox ESR on an Xvfb display
# (tests/web/firefox.js).
# Usage: run_browser_tests.sh SITE_FOLDER NATIVE_BUILD_FOLDER ARTIFACT_FOLDER
set -euo pipefail
site=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"
modules=$("$here/../../scripts/web-test-deps.sh" | tail -n 1)/node_modules
export NODE_PATH=$modules

"$here/linux_title.sh" "$native/tindlebay" "$artifacts/linux-title.png"
node "$here/game.js" "$site" "$native/tindlebay-text" "$artifacts/linux-title.png" "$artifacts"
node "$here/axe.js" "$site"
node "$here/music-render.js" "$site" "$native/tindlebay-render"
node "$here/music-live.js" "$site" "$native"
"$here/../with_display.sh" -s "-screen 0 1280x800x24 +extension GLX" node "$here/firefox.js" "$site" "$artifacts"
