#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One character of a font atlas, in atlas pixels.
struct Glyph {
    char character = 0;
    float atlasX = 0;   ///< left edge of the glyph's box
    float atlasY = 0;   ///< top edge of the glyph's row
    float width = 0;    ///< box width: the larger of advance and ink width
    float offsetX = 0;  ///< shift of the box from the pen (ink wider than advance)
    float advance = 0;  ///< pen advance
};

/// A TrueType font rasterised into a square atlas of the characters of
/// TextLayout::glyphCharacters, in atlas order. The atlas is white; coverage is its
/// alpha, one byte per pixel, row by row from the top.
struct FontAtlas {
    std::uint32_t side = 0;
    float lineAdvance = 0;
    std::vector<Glyph> glyphs;
    std::vector<unsigned char> coverage;
};

/// Rasterising a font file into an atlas. The desktop does it with SDL_ttf when the
/// font is loaded; the page reads the atlas that a build step made with the same
/// code, so it carries no rasteriser (graphics/CMakeLists.txt chooses).
namespace FontRasteriser {

/// Gets the rasteriser ready once for the process; later calls do nothing.
void prepare();

/// Name of the file that holds the font at that size for this rasteriser: the
/// TrueType file itself, or its atlas (atlasFileName).
std::string sourceFileName(const std::string& fontFileName, float pointSize);

/// The atlas of the font at that path; nothing when the file is not a usable font.
std::optional<FontAtlas> rasterise(const std::string& path, float pointSize);

} // namespace FontRasteriser

/// A font atlas as a file: the page's fonts are stored this way. Coverage is kept as
/// runs of empty pixels and the bytes between them, as most of an atlas is empty.
namespace FontAtlasFile {

/// "NAME.SIZE.atlas", e.g. "MarsNeedsCunnilingus.ttf.48.atlas".
std::string atlasFileName(const std::string& fontFileName, float pointSize);

std::string write(const FontAtlas& atlas);

/// Nothing when the bytes are not a whole, consistent atlas of TextLayout's characters.
std::optional<FontAtlas> read(const std::string& bytes);

} // namespace FontAtlasFile
