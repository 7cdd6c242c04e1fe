#!/usr/bin/env bash
# Builds the third-party libraries the browser build needs with emcc (FreeType and
# SDL_ttf; emscripten's own TTF ignores the font file and its cache is frozen), and
# prints the prefix holding them as the last line of standard output (give it to
# CMake as TINDLEBAY_WEB_PREFIX).
# Usage: scripts/build-web-deps.sh [--sources DIR]
#
# Both sources are pinned in third_party/sources.txt and come through
# scripts/fetch-source.sh, checked against their SHA-256: FreeType as Debian's source
# package (scripts/source-tree.sh), built from the parts a TrueType font needs, and
# SDL_ttf 2.0 as its release tag. --sources DIR (or $TINDLEBAY_SOURCES) names a folder of
# the archives, tried first. Our patches are applied in name order:
# third_party/patches/<package>/ (every platform) then <package>-web/ (the browser only).
#
# Everything is kept in ${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tindlebay}/web-<key>,
# the key covering the sources' sums, the patches, this recipe and emcc's version.
set -euo pipefail
me=build-web-deps.sh
repo=$(cd "$(dirname "$0")/.." && pwd)
patch_platform=web
# shellcheck source=third-party-sources.sh
. "$repo/scripts/third-party-sources.sh"

take_source_options "$@"
require_tools web emcc emar patch sha256sum tar
# emcc runs JavaScript tools that need Debian's acorn.
if [ -z "${NODE_PATH:-}" ]; then
  NODE_PATH=$(dpkg -L node-acorn 2>/dev/null | sed -n 's|/acorn/package.json$||p' | head -n 1)
  export NODE_PATH
fi

# --- recipes (run in a copy of the source; $prefix is where they install) -----------

# The TrueType driver and what it needs (tables, glyph names, hinting, the anti-aliased
# rasteriser), with the configuration Debian's source carries.
build_freetype() {
  mkdir -p custom
  cat > custom/ftmodule.h <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
  # No zlib here: only compressed (WOFF) fonts would need it.
  sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* #undef FT_CONFIG_OPTION_USE_ZLIB */|' include/freetype/config/ftoption.h
  grep -q '^#define FT_CONFIG_OPTION_USE_ZLIB' include/freetype/config/ftoption.h && return 1
  # Nor variable fonts or embedded bitmaps: the game's font has neither (no fvar, gvar,
  # EBDT or sbix table), and the page downloads every byte of this code before its
  # first frame.
  local option
  for option in TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_EMBEDDED_BITMAPS; do
    sed -i "s|^#define $option\$|/* #undef $option */|" include/freetype/config/ftoption.h
    grep -q "^#define $option" include/freetype/config/ftoption.h && return 1
  done
  local objects=() file
  for file in src/base/ftsystem.c src/base/ftinit.c src/base/ftdebug.c src/base/ftbase.c \
              src/base/ftbitmap.c src/base/ftglyph.c src/base/ftstroke.c src/base/ftmm.c \
              src/autofit/autofit.c src/truetype/truetype.c src/sfnt/sfnt.c \
              src/psnames/psnames.c src/smooth/smooth.c; do
    emcc -Os -DFT2_BUILD_LIBRARY '-DFT_CONFIG_MODULES_H=<ftmodule.h>' -Icustom -Iinclude \
      -c "$file" -o "$(basename "$file" .c).o"
    objects+=("$(basename "$file" .c).o")
  done
  mkdir -p "$prefix/lib" "$prefix/include"
  emar rcs "$prefix/lib/libfreetype.a" "${objects[@]}"
  cp -r include/. "$prefix/include/"
  licence LICENSE.TXT docs/FTL.TXT
}

build_sdl_ttf() {
  emcc -O2 -I"$prefix/include" -I"$prefix/include/freetype2" -sUSE_SDL=1 \
    -I"$(em-config CACHE)/sysroot/include/SDL" \
    -c SDL_ttf.c -o SDL_ttf.o
  emar rcs "$prefix/lib/libSDL_ttf.a" SDL_ttf.o
  mkdir -p "$prefix/include/SDL"
  install -m 644 SDL_ttf.h "$prefix/include/SDL/"
  licence COPYING
}

# --- the chain -----------------------------------------------------------------------

freetype_tree=$(source_tree freetype)
ttf_archive=$(checked_archive sdl-ttf2.0)

key=$( { emcc --version | head -n 1; basename "$freetype_tree"; sha256sum "$ttf_archive" | cut -d ' ' -f 1
         declare -f build_freetype build_sdl_ttf licence; patch_contents freetype; patch_contents sdl-ttf2.0; } |
       sha256sum | cut -c 1-16)
prefix=$cache_base/web-$key

# Both libraries, each in a copy of its source (in the entry's work folder).
build_both() {
  mkdir freetype sdl_ttf
  current=freetype
  cp -a "$freetype_tree/." freetype/
  cd freetype
  apply_patches freetype
  build_freetype
  current=sdl_ttf
  cd ../sdl_ttf
  tar -xzf "$ttf_archive" --strip-components=1
  apply_patches sdl-ttf2.0
  build_sdl_ttf
}
build_into_cache "$prefix" "FreeType and SDL_ttf" build_both
echo "$prefix"
