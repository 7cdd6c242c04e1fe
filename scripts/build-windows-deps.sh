#!/usr/bin/env bash
# Cross-builds every third-party library the game needs for 64-bit Windows with
# mingw-w64's posix compilers, and prints the prefix holding them as the last line of
# standard output (give it to CMake as TINDLEBAY_MINGW_PREFIX).
# Usage: scripts/build-windows-deps.sh [--sources DIR]
#
# Every source is pinned in third_party/sources.txt and comes through
# scripts/fetch-source.sh, checked against its SHA-256: zlib, libpng, freetype, SDL 1.2,
# GLEW, libjpeg-turbo and PortAudio as Debian's source packages (scripts/source-tree.sh),
# SDL_image 1.2 and SDL_ttf 2.0 as their release tags. --sources DIR (or
# $TINDLEBAY_SOURCES) names a folder of the archives, tried first.
#
# Our patches are applied in name order: third_party/patches/<package>/ (every platform)
# then third_party/patches/<package>-mingw/ (Windows only).
#
# Everything is kept in ${TINDLEBAY_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tindlebay}/mingw64.
# The libraries are built one after another into prefixes keyed by a chain of hashes:
# each library's key covers its sources' sums, its patches, its build recipe,
# the compiler's version and the key of the library before it. A changed PortAudio patch
# therefore rebuilds PortAudio alone, while a new zlib rebuilds everything after it.
set -euo pipefail
me=build-windows-deps.sh
repo=$(cd "$(dirname "$0")/.." && pwd)
patch_platform=mingw
# shellcheck source=third-party-sources.sh
. "$repo/scripts/third-party-sources.sh"

take_source_options "$@"
host=x86_64-w64-mingw32
require_tools windows $host-gcc-posix $host-g++-posix $host-windres autoreconf libtoolize make patch
build_triple=$(gcc -dumpmachine)
jobs=$(nproc)
root=$cache_base/mingw64

# --- recipes: each runs in a fresh copy of its source, with $prefix to install into ----

cross_env() {
  export CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib STRIP=$host-strip
  export NM=$host-nm DLLTOOL=$host-dlltool OBJDUMP=$host-objdump
  export RC=$host-windres WINDRES=$host-windres
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
  export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" CFLAGS="-O2"
  # With CXX set, libtool wrote PortAudio's import library over its DLL.
  unset CXX
  export PATH="$prefix/bin:$PATH"
}

configure_cross() {
  ./configure --host=$host --build="$build_triple" --prefix="$prefix" \
    --enable-shared --disable-static "$@"
}

# zlib's own configure refuses mingw and its CMake wants win32/ files the Debian tarball
# leaves out; the library is a handful of C files, built here as zlib1.dll.
build_zlib() {
  local objects=() file
  for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
              inffast inflate inftrees trees uncompr zutil; do
    $CC $CFLAGS -c "$file.c" -o "$file.o"
    objects+=("$file.o")
  done
  $CC -shared -o zlib1.dll "${objects[@]}" -Wl,--out-implib,libz.dll.a
  mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"
  install -m 644 zlib.h zconf.h "$prefix/include/"
  install -m 644 libz.dll.a "$prefix/lib/"
  install -m 755 zlib1.dll "$prefix/bin/"
  local version
  version=$(sed -n 's/^#define ZLIB_VERSION "\([^"]*\)".*/\1/p' zlib.h)
  sed -e "s|@prefix@|$prefix|; s|@exec_prefix@|\${prefix}|; s|@libdir@|\${exec_prefix}/lib|" \
      -e "s|@sharedlibdir@|\${libdir}|; s|@includedir@|\${prefix}/include|; s|@VERSION@|$version|" \
      zlib.pc.in > "$prefix/lib/pkgconfig/zlib.pc"
  licence LICENSE
}

build_libpng() {
  configure_cross
  make -j"$jobs"
  make install
  licence LICENSE
}

build_freetype() {
  configure_cross --with-zlib=yes --with-png=no --with-bzip2=no --with-harfbuzz=no \
    --with-brotli=no --enable-freetype-config
  make -j"$jobs"
  make install
  licence LICENSE.TXT docs/FTL.TXT
}

build_sdl() {
  configure_cross --disable-stdio-redirect --enable-directx --disable-rpath
  make -j"$jobs"
  make install
  # SDL's main() comes from SDLmain, which needs mingw32 before it; Debian's sdl.pc keeps
  # both in Libs.private, so a plain link finds no WinMain.
  sed -i 's|^Libs: .*|Libs: -L${libdir} -lmingw32 -lSDLmain -lSDL|' "$prefix/lib/pkgconfig/sdl.pc"
  licence COPYING
}

# GLEW's own makefile; its install leaves out the import library and puts the DLL in lib/.
build_glew() {
  make -j"$jobs" SYSTEM=linux-mingw64 HOST=$host CC="$CC" GLEW_DEST="$prefix" glew.lib
  make SYSTEM=linux-mingw64 HOST=$host CC="$CC" GLEW_DEST="$prefix" install
  install -m 644 lib/libglew32.dll.a "$prefix/lib/"
  mkdir -p "$prefix/bin"
  mv "$prefix/lib/glew32.dll" "$prefix/bin/"
  rm -f "$prefix/lib/libglew32.a"
  # GLU is the system's glu32 on Windows: glew.pc requires a glu module.
  printf '%s\n' 'Name: glu' "Description: The system's OpenGL utility library" \
    'Version: 9.0.0' 'Libs: -lglu32' > "$prefix/lib/pkgconfig/glu.pc"
  licence LICENSE.txt
}

# The game's backdrop is a JPEG. Without SIMD, which would need nasm for Windows.
build_jpeg() {
  cmake -S . -B build -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64 \
    -DCMAKE_C_COMPILER="$CC" -DCMAKE_RC_COMPILER="$RC" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_BINDIR=bin \
    -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  # The library alone (its install wants the command-line tools built too).
  cmake --build build -j "$jobs" --target jpeg
  mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin"
  install -m 644 jerror.h jmorecfg.h jpeglib.h build/jconfig.h "$prefix/include/"
  install -m 644 build/libjpeg.dll.a "$prefix/lib/"
  install -m 755 build/libjpeg-62.dll "$prefix/bin/"
  licence LICENSE.md README.ijg
}

# The library alone: the demo programs need SDLmain, which sdl-config leaves out.
# configure's link test for libjpeg fails only because SDL's flags rename main (to be
# called from SDLmain's WinMain), so its answer is given.
build_sdl_image() {
  configure_cross --with-sdl-prefix="$prefix" --enable-png --disable-png-shared \
    --enable-jpg --disable-jpg-shared --disable-tif --disable-webp \
    ac_cv_lib_jpeg_jpeg_CreateDecompress=yes
  grep -q -- '-DLOAD_JPG' Makefile || { echo "SDL_image would load no JPEG"; return 1; }
  make -j"$jobs" libSDL_image.la SDL_image.pc
  make install-libLTLIBRARIES install-libSDL_imageincludeHEADERS install-pkgconfigDATA
  licence COPYING
}

build_sdl_ttf() {
  configure_cross --with-sdl-prefix="$prefix" --with-freetype-prefix="$prefix" --without-x
  make -j"$jobs" libSDL_ttf.la SDL_ttf.pc
  make install-libLTLIBRARIES install-libSDL_ttfincludeHEADERS install-pkgconfigDATA
  licence COPYING
}

build_portaudio() {
  # As Debian's own build does: the shipped libtool makes a DLL with no exports.
  autoreconf -i -f
  configure_cross --with-winapi=wmme,directx,wasapi --with-dxdir=/usr/$host
  # The library alone: its many test programs take longer to link than it takes to build.
  make -j"$jobs" lib/libportaudio.la
  make install
  licence LICENSE.txt
}

# --- the chain -----------------------------------------------------------------------

# name | source in third_party/sources.txt: a Debian tree, or a release archive | patch
# folder | recipe
libraries=(
  "zlib|debian:zlib|zlib|build_zlib"
  "libpng|debian:libpng1.6|libpng1.6|build_libpng"
  "freetype|debian:freetype|freetype|build_freetype"
  "sdl|debian:libsdl1.2|libsdl1.2|build_sdl"
  "glew|debian:glew|glew|build_glew"
  "jpeg|debian:libjpeg-turbo|libjpeg-turbo|build_jpeg"
  "sdl_image|archive:sdl-image1.2|sdl-image1.2|build_sdl_image"
  "sdl_ttf|archive:sdl-ttf2.0|sdl-ttf2.0|build_sdl_ttf"
  "portaudio|debian:portaudio19|portaudio19|build_portaudio"
)

# One library of the chain, in its entry's work folder: the libraries built so far, moved
# to its prefix (their text files name the old one), then a patched copy of its source
# built by its recipe.
build_library() {
  if [ -n "$previous" ]; then
    cp -a "$previous/." "$prefix/"
    rm -f "$prefix/.built"
    grep -rlI --null -F "$previous" "$prefix" | xargs -0 -r sed -i "s|$previous|$prefix|g"
  fi
  case $origin in
    debian:*) cp -a "$source/." . ;;
    archive:*) tar -xzf "$source" --strip-components=1 ;;
  esac
  apply_patches "$patches"
  cross_env
  "$recipe"
}

compiler_version=$($host-gcc-posix --version | head -n 1)
key=$(printf '%s\n' "$compiler_version" "$(declare -f cross_env configure_cross licence)" | sha256sum | cut -c 1-16)
previous=
summary=()
total_start=$SECONDS
for entry in "${libraries[@]}"; do
  IFS='|' read -r current origin patches recipe <<< "$entry"
  case $origin in
    debian:*) source=$(source_tree "${origin#debian:}"); source_id=$(basename "$source") ;;
    archive:*) source=$(checked_archive "${origin#archive:}"); source_id=$(sha256sum "$source" | cut -d ' ' -f 1) ;;
  esac
  shown=$(basename "$source")
  key=$( { echo "$key"; echo "$source_id"; declare -f "$recipe"; patch_contents "$patches"; } |
         sha256sum | cut -c 1-16)
  prefix=$root/$current-$key
  start=$SECONDS
  build_into_cache "$prefix" "$current ($shown)" build_library
  if [ "$cache_built" = 1 ]; then
    summary+=("$(printf '%-10s %5d s  built   %s' "$current" $((SECONDS - start)) "$shown")")
  else
    summary+=("$(printf '%-10s %5d s  cached  %s' "$current" 0 "$shown")")
  fi
  previous=$prefix
done

for module in sdl SDL_image SDL_ttf glew portaudio-2.0; do
  [ -f "$previous/lib/pkgconfig/$module.pc" ] ||
    { echo "build-windows-deps.sh: $module.pc is missing from $previous" >&2; exit 1; }
done
{
  echo "build-windows-deps.sh: libraries in $previous"
  printf '  %s\n' "${summary[@]}"
  echo "  total      $((SECONDS - total_start)) s"
} >&2
echo "$previous"
