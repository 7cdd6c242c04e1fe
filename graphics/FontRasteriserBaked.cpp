#include <cstdio>

#include "graphics/FontAtlas.h"

// The page's fonts come as atlases made at build time (web/bake-font-atlas.cpp), by the
// same rasteriser the desktop uses, so the page carries no font rasteriser of its own.

void FontRasteriser::prepare() {}

std::string FontRasteriser::sourceFileName(const std::string& fontFileName, float pointSize) {
    return FontAtlasFile::atlasFileName(fontFileName, pointSize);
}

std::optional<FontAtlas> FontRasteriser::rasterise(const std::string& path, float) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return FontAtlasFile::read(bytes);
}
