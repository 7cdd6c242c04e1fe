#!/usr/bin/env bash
# Builds Tindlebay for 64-bit Windows with mingw-w64 and makes
#   build-windows/Tindlebay-<version>-win64.zip        (one folder Tindlebay/, run in place)
#   build-windows/Tindlebay-<version>-win64-setup.exe  (NSIS installer)
# whose paths are the last two lines of standard output.
# Usage: scripts/package-windows.sh [--sources DIR]   (DIR: the third-party release archives,
#        passed on to scripts/build-windows-deps.sh)
#
# The folder holds the two programs, the DLLs they load (found by following their
# imports through the cross-built libraries and mingw-w64's runtime), the data folders,
# and the licence texts of the game and of every library shipped. SDL stays a DLL
# (SDL.dll): it is LGPL, and a player may replace it.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
host=x86_64-w64-mingw32
build=$repo/build-windows

scripts/deps.sh windows >&2
prefix=$(scripts/build-windows-deps.sh "$@" | tail -n 1)
[ -d "$prefix/lib/pkgconfig" ] || { echo "package-windows.sh: no libraries in '$prefix'" >&2; exit 1; }

# Standard output is kept for the two paths: the build's lines go to stderr.
{
  cmake -S . -B "$build/cmake" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DTINDLEBAY_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DTINDLEBAY_BUILD_TESTS=OFF -DTINDLEBAY_BUILD_BENCHMARKS=OFF
  cmake --build "$build/cmake" -j "$(nproc)" --target tindlebay tindlebay-text tindlebay_data
} >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/cmake/CMakeCache.txt")
[ -n "$version" ] || { echo "package-windows.sh: no project version in the build" >&2; exit 1; }

stage=$build/stage
folder=$stage/Tindlebay
rm -rf "$stage"
mkdir -p "$folder/licences"
for program in tindlebay tindlebay-text; do
  $host-strip -o "$folder/$program.exe" "$build/cmake/$program.exe"
done
cp -r "$build/cmake/synthPatches" "$build/cmake/pitches" "$build/cmake/fonts" "$folder/"
# Dot files only keep empty folders in git.
find "$folder" -name ".*" -type f -delete

# The DLLs the programs import, and theirs in turn. Anything not found in these folders
# is Windows' own (KERNEL32.dll, OPENGL32.dll, ...).
gcc_runtime=$(dirname "$($host-g++-posix -print-file-name=libstdc++-6.dll)")
dll_folders=("$prefix/bin" "$gcc_runtime" "/usr/$host/lib" "/usr/$host/bin")
find_dll() {
  local dir found
  for dir in "${dll_folders[@]}"; do
    found=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
    [ -n "$found" ] && { echo "$found"; return 0; }
  done
  return 1
}
pending=("$folder/tindlebay.exe" "$folder/tindlebay-text.exe")
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for name in $($host-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$folder/$name" ] && continue
    if dll=$(find_dll "$name"); then
      $host-strip -o "$folder/$name" "$dll"
      pending+=("$folder/$name")
    fi
  done
done
[ -f "$folder/SDL.dll" ] || { echo "package-windows.sh: tindlebay.exe does not load SDL.dll" >&2; exit 1; }

# Licences: the game's, each cross-built library's, and mingw-w64's runtime when shipped.
cp packaging/copyright "$folder/licences/Tindlebay.txt"
cp -r "$prefix/share/licenses/." "$folder/licences/"
if ls "$folder" | grep -qi -e '^libstdc++' -e '^libgcc'; then
  mkdir -p "$folder/licences/gcc-runtime"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licences/gcc-runtime/copyright"
fi
if [ -f "$folder/libwinpthread-1.dll" ]; then
  mkdir -p "$folder/licences/winpthreads"
  cp /usr/share/doc/mingw-w64-common/copyright "$folder/licences/winpthreads/copyright"
fi

zip=$build/Tindlebay-$version-win64.zip
rm -f "$zip"
(cd "$stage" && zip -q -r -X -9 "$zip" Tindlebay)

# The installer's file lists, made from the folder: File lines to install, Delete lines
# and then RMDir lines (deepest first) to remove.
nsis=$build/nsis
rm -rf "$nsis" && mkdir -p "$nsis"
: > "$nsis/install.nsh"
: > "$nsis/uninstall.nsh"
while IFS= read -r dir; do
  windows_dir=${dir#.}
  windows_dir=${windows_dir//\//\\}
  echo "SetOutPath \"\$INSTDIR$windows_dir\"" >> "$nsis/install.nsh"
  while IFS= read -r file; do
    echo "File \"$folder/${dir#./}/$file\"" | sed 's|/\./|/|' >> "$nsis/install.nsh"
    echo "Delete \"\$INSTDIR$windows_dir\\$file\"" >> "$nsis/uninstall.nsh"
  done < <(cd "$folder/$dir" && find . -maxdepth 1 -type f -printf '%f\n' | sort)
done < <(cd "$folder" && find . -type d | sort)
(cd "$folder" && find . -mindepth 1 -type d | sort -r) | while IFS= read -r dir; do
  windows_dir=${dir#.}
  echo "RMDir \"\$INSTDIR${windows_dir//\//\\}\"" >> "$nsis/uninstall.nsh"
done

setup=$build/Tindlebay-$version-win64-setup.exe
size_kb=$(du -sk "$folder" | cut -f 1)
makensis -V2 -DVERSION="$version" -DOUTFILE="$setup" -DSIZE_KB="$size_kb" \
  -DFILES="$nsis/install.nsh" -DREMOVE="$nsis/uninstall.nsh" packaging/windows/tindlebay.nsi >&2
[ -f "$setup" ] || { echo "package-windows.sh: makensis made no $setup" >&2; exit 1; }

echo "$zip"
echo "$setup"
