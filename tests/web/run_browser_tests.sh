#!/usr/bin/env bash
# The browser build's tests, after scripts/package-web.sh: the game in headless Chromium
# (tests/web/game.js, against the Linux build's title and tindlebay-text), the page
# against axe-core's accessibility rules (tests/web/axe.js), the game on
# phones in Chromium's device emulation (tests/web/phone.js, against tindlebay-text),
# the music worklet against the native offline render (tests/web/music-render.js) and
# in a live page (tests/web/music-live.js), the music after interruptions
# (tests/web/music-interruptions.js), and the same play-through in Firefox ESR and
# WebKitGTK, each on an Xvfb display with a private sound server (tests/web/firefox.js,
# tests/web/webkit.js).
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
node "$here/phone.js" "$site" "$native/tindlebay-text"
node "$here/axe.js" "$site"
node "$here/music-render.js" "$site" "$native/tindlebay-render"
node "$here/music-live.js" "$site" "$native"
node "$here/music-interruptions.js" "$site"
display=(-s "-screen 0 1280x800x24 +extension GLX")
"$here/../with_display.sh" "${display[@]}" "$here/with_pipewire.sh" node "$here/firefox.js" "$site" "$native/tindlebay-text" "$artifacts"
"$here/../with_display.sh" "${display[@]}" "$here/with_pipewire.sh" node "$here/webkit.js" "$site" "$native/tindlebay-text" "$artifacts"
