#include "graphics/FontAtlas.h"
#include "util/TextIO.h"

// The page's fonts come as atlases made at build time (tools/FontAtlasMain.cpp), by the
// same rasteriser the desktop uses, so the page carries no font rasteriser of its own.

void FontRasteriser::prepare() {}

std::string FontRasteriser::sourceFileName(const std::string& fontFileName, float pointSize) {
    return FontAtlasFile::atlasFileName(fontFileName, pointSize);
}

std::optional<FontAtlas> FontRasteriser::rasterise(const std::string& path, float) {
    const std::optional<std::string> bytes = textio::readFile(path);
    if (!bytes)
        return std::nullopt;
    return FontAtlasFile::read(*bytes);
}
