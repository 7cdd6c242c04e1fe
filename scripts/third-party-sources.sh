# Sourced by the scripts that build third-party libraries for another platform
# (build-windows-deps.sh, build-web-deps.sh): checked sources and our patches to them.
# The sourcing script sets repo (the checkout) and patch_platform (mingw, web): a
# package's patches are third_party/patches/<package>/ (every platform), then
# <package>-<patch_platform>/, each folder in name order.

# The unpacked tree of a source (read-only: copied before use).
source_tree() { "$repo/scripts/source-tree.sh" "$1" | tail -n 1; }

# A checked release archive.
checked_archive() { "$repo/scripts/fetch-source.sh" "$1" | tail -n 1; }

patch_dirs() { echo "$repo/third_party/patches/$1" "$repo/third_party/patches/$1-$patch_platform"; }

# Every patch of a package with its name, in the order they are applied: for cache keys.
patch_contents() {
  local dir file
  for dir in $(patch_dirs "$1"); do
    for file in "$dir"/*.patch; do
      [ -f "$file" ] || continue
      printf '%s\n' "${file#"$repo"/}"
      cat "$file"
    done
  done
}

# Applies a package's patches to the source tree in the current folder.
apply_patches() {
  local dir file
  for dir in $(patch_dirs "$1"); do
    for file in "$dir"/*.patch; do
      [ -f "$file" ] || continue
      echo "applying ${file#"$repo"/}"
      patch -p1 --forward --batch < "$file"
    done
  done
}
