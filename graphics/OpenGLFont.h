#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/FontAtlas.h"

/// A TrueType font rasterised once (FontRasteriser) into a square atlas texture of
/// the 81 characters of TextLayout::glyphCharacters, drawn as one textured quad per
/// character. Needs a current GL context; main thread only.
class OpenGLFont {
public:
    /// Looks the file up with findFontFile and builds the atlas; check loaded().
    OpenGLFont(const std::string& fileName, float pointSize);
    ~OpenGLFont();
    OpenGLFont(const OpenGLFont&) = delete;
    OpenGLFont& operator=(const OpenGLFont&) = delete;

    /// Full path of the first existing regular file of that name in the system
    /// font folders, then in fonts/ beside the executable; empty when none.
    static std::string findFontFile(const std::string& fileName);

    /// Draws word-wrapped text (see TextLayout::layoutText); lines are spaced by the
    /// unscaled line height. The atlas's white is shaded by the colour.
    void drawText(const std::string& text, float x, float y, float wrapWidth, float scale, float r, float g,
                  float b, float a) const;

    bool loaded() const { return isLoaded; }
    float lineHeight() const { return lineAdvance; }
    std::uint32_t atlasSize() const { return atlasSide; }
    const std::vector<Glyph>& glyphs() const { return glyphTable; }
    /// The atlas's GL texture name (0 until built).
    std::uint32_t texture() const { return atlasTexture; }

private:
    void drawGlyph(const Glyph& glyph, float x, float y, float scale, float r, float g, float b, float a) const;

    std::uint32_t atlasTexture = 0;
    std::vector<Glyph> glyphTable;
    std::vector<float> advances;
    std::uint32_t atlasSide = 0;
    float lineAdvance = 0;
    bool isLoaded = false;
};
