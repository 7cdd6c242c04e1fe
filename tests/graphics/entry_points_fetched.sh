#!/bin/sh
# On Linux the drawer fetches the GL entry points it calls one by one
# (graphics/OpenGLEntryPointsGlx.cpp) instead of running glewInit. A GL function beyond
# 1.1 called anywhere in the desktop's drawing code but left out there is a null pointer,
# found only when that drawing path first runs: every such function must be fetched.
# Usage: entry_points_fetched.sh SOURCE_DIR GLEW_INCLUDE_DIR
set -eu
source=$1
glew=$2/GL/glew.h
fetcher=$source/graphics/OpenGLEntryPointsGlx.cpp
[ -f "$glew" ] || { echo "no $glew"; exit 1; }
missing=
count=0
# The browser's files call emscripten's GL, which has no GLEW pointers.
for name in $(grep -rhoE '\bgl[A-Z][A-Za-z0-9]+\b' --include='*.cpp' --include='*.h' --exclude='*Web.cpp' \
                "$source/graphics" "$source/app" "$source/game" | sort -u); do
  pointer=$(sed -n "s/^#define $name GLEW_GET_FUN(\(__glew[A-Za-z0-9]*\))$/\1/p" "$glew")
  [ -n "$pointer" ] || continue
  count=$((count + 1))
  grep -q "\b$pointer\b" "$fetcher" || missing="$missing $name"
done
if [ -n "$missing" ]; then
  echo "called but not fetched in graphics/OpenGLEntryPointsGlx.cpp:$missing"
  exit 1
fi
[ "$count" -gt 0 ] || { echo "found no GLEW entry points in use: the search is broken"; exit 1; }
echo "all $count GL entry points the desktop's drawing code calls are fetched"
