/*
 * Turns a TrueType font into one square texture and draws text from it. The constructor finds the
 * file, has it rasterised and uploads the result; the glyph table and advances it fills are what
 * drawing reads later. drawText asks TextLayout for lines of glyph entries and moves a pen along
 * each line, while drawGlyph puts one textured quad at the pen. A constructor that fails leaves
 * isLoaded false, and drawText then returns at once.
 */
#include "graphics/OpenGLFont.h"

#include <GL/glew.h>

#include <optional>

#include "graphics/OpenGLCorner.h"
#include "graphics/TextLayout.h"
#include "util/FilePath.h"
#include "util/TextIO.h"

// The fonts folder is searched last, so a system font hides a bundled one of the same name.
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

OpenGLFont::OpenGLFont(const std::string& fileName, float pointSize) {
    const std::string path = findFontFile(FontRasteriser::sourceFileName(fileName, pointSize));
    glGetError();
    if (path.empty() || !FilePath::exists(path)) {
        textio::printLine("OpenGLFont: Could not find font: " + fileName);
        return;
    }
    std::optional<FontAtlas> atlas = FontRasteriser::rasterise(path, pointSize);
    if (!atlas) {
        textio::printLine("OpenGLFont: Could not load font: " + fileName);
        return;
    }
    atlasSide = atlas->side;
    lineAdvance = atlas->lineAdvance;
    glyphTable = std::move(atlas->glyphs);
    // Kept parallel to glyphTable, because layoutText looks widths up by glyph index.
    for (const Glyph& glyph : glyphTable)
        advances.push_back(glyph.advance);

    // White everywhere, so filtering at glyph edges never darkens them.
    std::vector<unsigned char> pixels(atlas->coverage.size() * 4, 255);
    // Only the alpha byte is replaced: texel 2 has its alpha at byte 2 * 4 + 3 = 11.
    for (std::size_t i = 0; i < atlas->coverage.size(); ++i)
        pixels[i * 4 + 3] = atlas->coverage[i];

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(atlasSide), GLsizei(atlasSide), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    // GL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    atlasTexture = name;
    isLoaded = true;
}

// The atlas texture ends with the GL context, like every GL object of the drawer.
OpenGLFont::~OpenGLFont() = default;

void OpenGLFont::drawGlyph(const Glyph& glyph, float x, float y, float scale, float r, float g, float b,
                           float a) const {
    const float side = float(atlasSide);
    // The same height is used for the texture rows and for the quad, so the glyph is not
    // stretched.
    const float h = lineAdvance + 2;
    // Texels become fractions of the atlas: a glyph 16 wide at 64 in an atlas of 512 runs from
    // 0.125 to 0.15625.
    const float s0 = glyph.atlasX / side, s1 = (glyph.atlasX + glyph.width) / side;
    const float t0 = glyph.atlasY / side, t1 = (glyph.atlasY + h) / side;
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    const QuadCorners corner(r, g, b, a);
    glBegin(GL_QUADS);
    corner(x, y, s0, t0);
    corner(x + glyph.width * scale, y, s1, t0);
    corner(x + glyph.width * scale, y + h * scale, s1, t1);
    corner(x, y + h * scale, s0, t1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    // The current colour is GL state that outlives the quad; white keeps later textured drawing
    // from being tinted.
    glColor4f(1, 1, 1, 1);
}

void OpenGLFont::drawText(const std::string& text, float x, float y, float wrapWidth, float scale, float r,
                          float g, float b, float a) const {
    // This also guards the lookup below, since glyphTable is empty when loading failed.
    if (!isLoaded)
        return;
    const float spaceAdvance = glyphTable[TextLayout::spaceGlyph].advance;
    for (const TextLayout::Line& line : TextLayout::layoutText(text, advances, wrapWidth, scale)) {
        float pen = x;
        for (const int entry : line) {
            // A negative entry is a character the atlas lacks. It takes a space's width, as
            // layoutText assumed when it measured the line.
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
