#include "graphics/OpenGLFont.h"

#include <GL/glew.h>
#include <SDL/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "graphics/TextLayout.h"
#include "util/FilePath.h"

TtfLibraryGuard::TtfLibraryGuard() {
    if (TTF_Init() == -1)
        std::cout << "OpenGLFont: Could not initialise SDL_ttf." << std::endl;
}

TtfLibraryGuard::~TtfLibraryGuard() { TTF_Quit(); }

void TtfLibraryGuard::ensure() { static TtfLibraryGuard guard; }

std::string OpenGLFont::findFontFile(const std::string& fileName) {
    std::vector<std::string> folders = FilePath::systemFontDirectories();
    folders.push_back(FilePath::join(FilePath::executableDirectory(), "fonts"));
    for (const std::string& folder : folders) {
        const std::string candidate = FilePath::join(folder, fileName);
        if (FilePath::isFile(candidate))
            return candidate;
    }
    return std::string();
}

namespace {

struct Metrics {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
};

Metrics metricsOf(TTF_Font* font, char c) {
    Metrics m;
    if (TTF_GlyphMetrics(font, static_cast<unsigned char>(c), &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance) != 0)
        m = Metrics();
    return m;
}

// Copies a rendered glyph into the atlas with its top-left at (left, top), clipped
// to the atlas: an edge glyph loses a few pixels rather than writing past the buffer.
void blitClipped(unsigned char* atlas, int atlasSize, const SDL_Surface* glyph, int left, int top) {
    if (glyph->format->BytesPerPixel != 4)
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
        unsigned char* to = atlas + (std::size_t(atlasRow) * atlasSize + left + firstCol) * 4;
        std::memcpy(to, from, std::size_t(lastCol - firstCol) * 4);
    }
}

} // namespace

OpenGLFont::OpenGLFont(const std::string& fileName, float pointSize) {
    const std::string path = findFontFile(fileName);
    glGetError();
    if (path.empty() || !FilePath::exists(path)) {
        std::cout << "OpenGLFont: Could not find font: " << fileName << std::endl;
        return;
    }
    TTF_Font* font = TTF_WasInit() ? TTF_OpenFont(path.c_str(), int(pointSize)) : nullptr;
    if (font == nullptr) {
        std::cout << "OpenGLFont: Could not load font: " << fileName << std::endl;
        return;
    }

    float maxAdvance = 0;
    float maxGlyphHeight = 0;
    for (int i = 0; i < TextLayout::glyphCount; ++i) {
        const Metrics m = metricsOf(font, TextLayout::glyphCharacters[i]);
        maxAdvance = std::max(maxAdvance, float(m.advance));
        if (m.maxY - m.minY > maxGlyphHeight)
            maxGlyphHeight = float(m.maxY - m.minY + 1);
    }
    lineAdvance = TextLayout::fontLineHeight(TTF_FontLineSkip(font), TTF_FontHeight(font), maxGlyphHeight);
    maxAdvance += 1;
    atlasSide = TextLayout::fontAtlasSize(lineAdvance, maxAdvance);
    const int perRow = 10;

    // White everywhere with alpha 0, so filtering at glyph edges never darkens them.
    std::vector<unsigned char> atlas(std::size_t(atlasSide) * atlasSide * 4, 255);
    for (std::size_t i = 3; i < atlas.size(); i += 4)
        atlas[i] = 0;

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
            blitClipped(atlas.data(), int(atlasSide), rendered, int(cellX),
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
        glyphTable.push_back(glyph);
        advances.push_back(glyph.advance);
        if (++col > perRow) {
            col = 0;
            rowY += lineAdvance + 4;
        }
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(atlasSide), GLsizei(atlasSide), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    atlasTexture = name;
    TTF_CloseFont(font);
    isLoaded = true;
}

// The atlas texture ends with the GL context, like every GL object of the drawer.
OpenGLFont::~OpenGLFont() = default;

void OpenGLFont::drawGlyph(const Glyph& glyph, float x, float y, float scale, float r, float g, float b,
                           float a) const {
    const float side = float(atlasSide);
    const float h = lineAdvance + 2;
    const float s0 = glyph.atlasX / side, s1 = (glyph.atlasX + glyph.width) / side;
    const float t0 = glyph.atlasY / side, t1 = (glyph.atlasY + h) / side;
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(x, y);
    glTexCoord2f(s1, t0);
    glVertex2f(x + glyph.width * scale, y);
    glTexCoord2f(s1, t1);
    glVertex2f(x + glyph.width * scale, y + h * scale);
    glTexCoord2f(s0, t1);
    glVertex2f(x, y + h * scale);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1, 1, 1, 1);
}

void OpenGLFont::drawText(const std::string& text, float x, float y, float wrapWidth, float scale, float r,
                          float g, float b, float a) const {
    if (!isLoaded)
        return;
    const float spaceAdvance = glyphTable[TextLayout::spaceGlyph].advance;
    for (const TextLayout::Line& line : TextLayout::layoutText(text, advances, wrapWidth, scale)) {
        float pen = x;
        for (const int entry : line) {
            if (entry < 0) {
                pen += spaceAdvance * scale;
                continue;
            }
            const Glyph& glyph = glyphTable[entry];
            drawGlyph(glyph, pen + glyph.offsetX, y, scale, r, g, b, a);
            pen += glyph.advance * scale;
        }
        y += lineAdvance;
    }
}
