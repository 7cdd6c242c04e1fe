#include <SDL/SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/FontAtlas.h"
#include "graphics/TextLayout.h"
#include "util/TextIO.h"

namespace {

// Keeps SDL_ttf initialised from the first drawer until the process exits.
class TtfLibraryGuard {
public:
    TtfLibraryGuard() {
        if (TTF_Init() == -1)
            textio::printLine("OpenGLFont: Could not initialise SDL_ttf.");
    }
    ~TtfLibraryGuard() { TTF_Quit(); }
};

struct Metrics {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
};

Metrics metricsOf(TTF_Font* font, char c) {
    Metrics m;
    if (TTF_GlyphMetrics(font, static_cast<unsigned char>(c), &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance) != 0)
        m = Metrics();
    return m;
}

// Copies a rendered glyph's alpha into the atlas with its top-left at (left, top),
// clipped to the atlas: an edge glyph loses a few pixels rather than writing past it.
// SDL_ttf's blended glyphs are white in every pixel (the colour asked for), so alpha
// is all they carry.
void blitClipped(unsigned char* atlas, int atlasSize, const SDL_Surface* glyph, int left, int top) {
    // The byte of a pixel that holds alpha, by its mask (emscripten's SDL leaves the
    // shifts unset), as the pixel is read from memory.
    int alphaByte = -1;
    for (int byte = 0; byte < 4; ++byte) {
        std::uint32_t mask = 0;
        std::memset(reinterpret_cast<unsigned char*>(&mask) + byte, 0xff, 1);
        if (glyph->format->Amask == mask)
            alphaByte = byte;
    }
    if (glyph->format->BytesPerPixel != 4 || alphaByte < 0)
        return;
    const int firstCol = std::max(0, -left);
    const int lastCol = std::min(glyph->w, atlasSize - left);
    if (firstCol >= lastCol)
        return;
    for (int row = 0; row < glyph->h; ++row) {
        const int atlasRow = top + row;
        if (atlasRow < 0 || atlasRow >= atlasSize)
            continue;
        const auto* from = static_cast<const unsigned char*>(glyph->pixels) + row * glyph->pitch + firstCol * 4;
        unsigned char* to = atlas + std::size_t(atlasRow) * atlasSize + left + firstCol;
        for (int col = firstCol; col < lastCol; ++col, from += 4)
            *to++ = from[alphaByte];
    }
}

} // namespace

void FontRasteriser::prepare() { static TtfLibraryGuard guard; }

std::string FontRasteriser::sourceFileName(const std::string& fontFileName, float) { return fontFileName; }

std::optional<FontAtlas> FontRasteriser::rasterise(const std::string& path, float pointSize) {
    TTF_Font* font = TTF_WasInit() ? TTF_OpenFont(path.c_str(), int(pointSize)) : nullptr;
    if (font == nullptr)
        return std::nullopt;

    float maxAdvance = 0;
    float maxGlyphHeight = 0;
    for (int i = 0; i < TextLayout::glyphCount; ++i) {
        const Metrics m = metricsOf(font, TextLayout::glyphCharacters[i]);
        maxAdvance = std::max(maxAdvance, float(m.advance));
        if (m.maxY - m.minY > maxGlyphHeight)
            maxGlyphHeight = float(m.maxY - m.minY + 1);
    }
    FontAtlas atlas;
    atlas.lineAdvance = TextLayout::fontLineHeight(TTF_FontLineSkip(font), TTF_FontHeight(font), maxGlyphHeight);
    maxAdvance += 1;
    atlas.side = TextLayout::fontAtlasSize(atlas.lineAdvance, maxAdvance);
    atlas.coverage.assign(std::size_t(atlas.side) * atlas.side, 0);
    const int perRow = 10;

    const SDL_Color white = {255, 255, 255, 0};
    int col = 0;
    float rowY = 0;
    for (int i = 0; i < TextLayout::glyphCount; ++i) {
        const char c = TextLayout::glyphCharacters[i];
        const Metrics m = metricsOf(font, c);
        const float cellX = col * maxAdvance;
        // SDL_ttf's glyphs are plain software surfaces, which SDL 1.2 never needs to
        // lock (emscripten's SDL cannot lock one at all while GL draws).
        if (SDL_Surface* rendered = TTF_RenderGlyph_Blended(font, static_cast<unsigned char>(c), white)) {
            blitClipped(atlas.coverage.data(), int(atlas.side), rendered, int(cellX),
                        int(rowY) + int(maxGlyphHeight - m.maxY) - 1);
            SDL_FreeSurface(rendered);
        }
        Glyph glyph;
        glyph.character = c;
        glyph.atlasX = cellX;
        glyph.atlasY = rowY;
        const float ink = float(m.maxX - m.minX);
        if (float(m.advance) >= ink) {
            glyph.width = float(m.advance);
        } else {
            glyph.width = ink;
            glyph.offsetX = -(ink - float(m.advance)) * 0.5f;
        }
        glyph.advance = float(m.advance);
        atlas.glyphs.push_back(glyph);
        if (++col > perRow) {
            col = 0;
            rowY += atlas.lineAdvance + 4;
        }
    }
    TTF_CloseFont(font);
    return atlas;
}
