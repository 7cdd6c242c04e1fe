#!/usr/bin/env bash
# The real game on a thin GL driver: no framebuffer objects and no glBlendEquationEXT
# (hidden by a preloaded library). The title screen draws, with its additive blend,
# and the game ends with status 0 after saying once that there is no render target.
set -u
game=$1
shim=$2
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# A sanitizer build needs its runtime first among the preloaded libraries.
preload=$(ldd "$game" | awk '/libasan/ { print $3 }')
output=$(XDG_CONFIG_HOME=$config TINDLEBAY_QUIT_AFTER_FRAMES=20 TINDLEBAY_HIDE_GL=glGenFramebuffersEXT,glBlendEquationEXT \
  LD_PRELOAD="${preload:+$preload }$shim" "$game" -win -w 640 -h 360 -ns 2>&1)
status=$?
fail() { echo "$1"; printf '%s\n' "$output"; exit 1; }
[ "$status" -eq 0 ] || fail "status $status"
[ "$(grep -cx "OpenGLDrawer: No framebuffer objects, so no render target." <<<"$output")" -eq 1 ] ||
  fail "the missing render target was not reported once"
echo "thin driver: 20 frames of the title screen, status 0"
