// The 2D primitives: blend modes, rectangles, images, polygons, lines and built-in text.
#include "graphics/OpenGLDrawer.h"

#include <GL/glew.h>

#include <cmath>

#include "graphics/OpenGLCorner.h"
#include "graphics/OpenGLDriver.h"
#include "graphics/TextLayout.h"

// Draws textured or coloured shapes in immediate mode, each primitive turning a texture handle
// into a TextureInfo, binding it, emitting its corners and unbinding again. Images, image parts
// and polygons can carry a second texture on unit 1 and finish through cleanUpTextureUnits, which
// makes unit 0 active again. The other primitives bind without choosing a unit, so they depend on
// that. Blend mode and translation are GL state that stays in force for later draws, and an
// unknown mode leaves the blending as it was. Without a context nothing reaches GL.
void OpenGLDrawer::setBlendMode(int mode) {
    if (!hasContext)
        return;
    // Without glBlendEquationEXT the equation stays "add": the blend function alone
    // gives normal and additive blending, and subtractive falls back to normal.
    const bool hasEquation = gldriver::hasBlendEquation();
    switch (mode) {
    case Normal:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (hasEquation)
            glBlendEquationEXT(GL_FUNC_ADD_EXT);
        break;
    case Additive:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        if (hasEquation)
            glBlendEquationEXT(GL_FUNC_ADD_EXT);
        break;
    case Subtractive:
        if (hasEquation) {
            // The result is source times destination minus destination times source alpha, clamped
            // at 0. A white source with alpha 0.25 over 0.8 gives 0.8 - 0.2 = 0.6. The equation
            // outlives this call, which is why the other modes set it back to add.
            glBlendFunc(GL_DST_COLOR, GL_SRC_ALPHA);
            glBlendEquationEXT(GL_FUNC_SUBTRACT_EXT);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        break;
    default:
        break;
    }
}

void OpenGLDrawer::drawRect(float x, float y, float width, float height, std::uint8_t r, std::uint8_t g,
                            std::uint8_t b, std::uint8_t a) {
    drawGradientRect(x, y, width, height, r, g, b, a, r, g, b, a);
}

void OpenGLDrawer::drawGradientRect(float x, float y, float width, float height, std::uint8_t topR,
                                    std::uint8_t topG, std::uint8_t topB, std::uint8_t topA, std::uint8_t bottomR,
                                    std::uint8_t bottomG, std::uint8_t bottomB, std::uint8_t bottomA) {
    if (!hasContext)
        return;
    // The colours alone, as a white texel times the colour: a quad like every other
    // (OpenGLCorner.h). Under a program of the caller's, which would read the texel
    // itself, no texture is bound and texturing is off instead (WebGL would sample a
    // black texture).
    const bool plain = programInUse == 0;
    // Acts on whichever unit is active, which has to be unit 0.
    glBindTexture(GL_TEXTURE_2D, plain ? plainTexture : 0);
    if (!plain)
        glDisable(GL_TEXTURE_2D);
    // Every vertex carries its colour: WebGL's emulation of glBegin draws nothing
    // right when vertices differ in what they carry.
    glBegin(GL_QUADS);
    // The corners go round the rectangle, so the two top colours and the two bottom ones are
    // neighbours and the blend runs vertically.
    QuadCorners::coloured(x, y, topR, topG, topB, topA);
    QuadCorners::coloured(x + width, y, topR, topG, topB, topA);
    QuadCorners::coloured(x + width, y + height, bottomR, bottomG, bottomB, bottomA);
    QuadCorners::coloured(x, y + height, bottomR, bottomG, bottomB, bottomA);
    glEnd();
    // Texturing goes back on in both cases, since the image primitives expect to find it enabled
    // on unit 0.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OpenGLDrawer::translate(float dx, float dy) {
    if (!hasContext)
        return;
    // Multiplies onto the current matrix, so calls add up: 10 and then 5 shifts later drawing by
    // 15.
    glTranslatef(dx, dy, 0);
}

const TextureInfo* OpenGLDrawer::drawableTexture(std::uint32_t texture) {
    // framebufferTexture is 0 while there is no render target, so without the first test handle 0
    // would pass for it.
    if (texture != 0 && texture == framebufferTexture)
        makeRenderTarget();
    return textureInfo(texture);
}

// Returns null, with no unit or binding changed, when there is no context or the handle is
// unknown; callers need only test the result.
const TextureInfo* OpenGLDrawer::bindBaseTexture(std::uint32_t texture) {
    const TextureInfo* info = hasContext ? drawableTexture(texture) : nullptr;
    if (info == nullptr)
        return nullptr;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, info->glTexture);
    shader.uniform1i(baseLocation, 0);
    return info;
}

// Leaves unit 1 active when it binds something, so the base texture has to be bound first. It does
// not test for a context itself; its callers have done so. The handle stays set for later draws
// until setSecondTexture changes it.
void OpenGLDrawer::bindSecondTexture() {
    const TextureInfo* second = secondTexture != 0 ? drawableTexture(secondTexture) : nullptr;
    if (second == nullptr)
        return;
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, second->glTexture);
    shader.uniform1i(secondLocation, 1);
}

// Unit 0 comes last because it must be the active one afterwards. Texturing is switched off on
// unit 1 only, so a later draw without a second texture is not affected by it.
void OpenGLDrawer::cleanUpTextureUnits() {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OpenGLDrawer::drawImage(std::uint32_t texture, float x, float y, float scaleX, float scaleY, float r, float g,
                             float b, float a) {
    const TextureInfo* info = bindBaseTexture(texture);
    if (info == nullptr)
        return;
    // Sized from the unpadded image: 100 pixels padded to 128 at scale 2 cover 200 units, and maxU
    // = 0.78125 keeps the padding out of the quad.
    const float w = info->width * scaleX;
    const float h = info->height * scaleY;
    bindSecondTexture();
    const QuadCorners corner(r, g, b, a);
    glBegin(GL_QUADS);
    corner(x, y, 0, 0);
    corner(x + w, y, info->maxU, 0);
    corner(x + w, y + h, info->maxU, info->maxV);
    corner(x, y + h, 0, info->maxV);
    glEnd();
    cleanUpTextureUnits();
}

void OpenGLDrawer::drawImageRotated(std::uint32_t texture, float x, float y, float angle, float originX,
                                    float originY, float scaleX, float scaleY, float r, float g, float b, float a) {
    const TextureInfo* info = hasContext ? drawableTexture(texture) : nullptr;
    if (info == nullptr)
        return;
    glPushMatrix();
    // GL applies these to a corner in reverse order: origin to zero, rotate by degrees, move back,
    // scale, then place at x, y. The origin is therefore in unscaled image pixels; with x = 100,
    // originX = 8 and scaleX = 2 the pivot lands at 116. Unequal scales skew a turned image,
    // because scaling follows the rotation.
    glTranslatef(x, y, 0);
    glScalef(scaleX, scaleY, 1);
    glTranslatef(originX, originY, 0);
    glRotatef(angle, 0, 0, 1);
    glTranslatef(-originX, -originY, 0);
    glBindTexture(GL_TEXTURE_2D, info->glTexture);
    const float w = info->width, h = info->height;
    const QuadCorners corner(r, g, b, a);
    glBegin(GL_QUADS);
    corner(0, 0, 0, 0);
    corner(w, 0, info->maxU, 0);
    corner(w, h, info->maxU, info->maxV);
    corner(0, h, 0, info->maxV);
    glEnd();
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
}

void OpenGLDrawer::drawImagePart(std::uint32_t texture, float x, float y, float partX, float partY,
                                 float partWidth, float partHeight, float scaleX, float scaleY, float r, float g,
                                 float b, float a) {
    const TextureInfo* info = bindBaseTexture(texture);
    if (info == nullptr)
        return;
    bindSecondTexture();
    // The part is given in fractions of the image, not pixels. For an image 200 wide padded to 256
    // (maxU 0.78125), partX 0.5 and partWidth 0.25 give 50 units at scale 1, with s0 = 0.390625
    // and s1 = 0.5859375.
    const float w = info->width * partWidth * scaleX;
    const float h = info->height * partHeight * scaleY;
    const float s0 = info->maxU * partX;
    const float t0 = partY * info->maxV;
    const float s1 = s0 + partWidth * info->maxU;
    const float t1 = t0 + partHeight * info->maxV;
    const QuadCorners corner(r, g, b, a);
    glBegin(GL_QUADS);
    corner(x, y, s0, t0);
    corner(x + w, y, s1, t0);
    corner(x + w, y + h, s1, t1);
    corner(x, y + h, s0, t1);
    glEnd();
    cleanUpTextureUnits();
}

int OpenGLDrawer::createPolygon(const float* points, int count) {
    polygons.push_back(makePolygon(points, count));
    // Indices start at 0, so 0 is a valid polygon, unlike a texture handle. Growing the vector can
    // move its elements, so a Polygon pointer must not be kept across this call.
    return int(polygons.size()) - 1;
}

void OpenGLDrawer::drawPolygon(int polygonIndex, std::uint32_t texture, float x, float y, float scaleX,
                               float scaleY, float r, float g, float b, float a) {
    const Polygon* shape = polygon(polygonIndex);
    const TextureInfo* info = hasContext ? drawableTexture(texture) : nullptr;
    // An empty polygon (fewer than three points) has nothing to fill.
    if (shape == nullptr || shape->count < 4 || info == nullptr)
        return;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, info->glTexture);
    shader.uniform1i(baseLocation, 0);
    bindSecondTexture();

    glPushMatrix();
    glTranslatef(x, y, 0);
    glScalef(scaleX, scaleY, 1);
    // Entry 0 is the corner all triangles share; entries 1 to n form the rim.
    const int n = shape->count - 1;
    const QuadCorners corners(r, g, b, a);
    auto corner = [&](int k, float s1, float t1) {
        corners(shape->x[k], shape->y[k], shape->u[k], shape->v[k], s1, t1);
    };
    glBegin(GL_TRIANGLES);
    for (int i = 1; i <= n; ++i) {
        // Each triangle gets the same three s1, t1 pairs, so that pattern repeats round the
        // polygon instead of stretching across it.
        corner(0, 0.5f, 1.0f);
        corner(i, 0.0f, 0.0f);
        // The last triangle closes the rim by returning to entry 1: with count 5, n is 4 and the
        // triangles are 0-1-2, 0-2-3, 0-3-4 and 0-4-1.
        corner(i == n ? 1 : i + 1, 1.0f, 0.0f);
    }
    glEnd();
    glColor4f(1, 1, 1, 1);
    glPopMatrix();
    cleanUpTextureUnits();
}

void OpenGLDrawer::drawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    const TextureInfo* info = hasContext ? textureInfo(lineTextureHandle()) : nullptr;
    // A zero-length line has no direction to be widened along.
    if (info == nullptr || !(length > 0))
        return;
    // The perpendicular scaled to 4 units, added on one side and subtracted on the other, so a
    // line is 8 units wide at any length. From (0, 0) to (30, 40) the length is 50 and the offset
    // is (-3.2, 2.4).
    const float nx = -(y2 - y1) / length * 4;
    const float ny = (x2 - x1) / length * 4;
    glBindTexture(GL_TEXTURE_2D, info->glTexture);
    const QuadCorners corner(r, g, b, a);
    glBegin(GL_QUADS);
    corner(x1 + nx, y1 + ny, 0, 0);
    corner(x2 + nx, y2 + ny, 0, 1);
    corner(x2 - nx, y2 - ny, 1, 1);
    corner(x1 - nx, y1 - ny, 1, 0);
    glEnd();
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OpenGLDrawer::drawBuiltinText(const std::string& text, float x, float y, float size, float r, float g,
                                   float b, float a) {
    if (!hasContext)
        return;
    // Glyph cells overlap by their padding, scaled to the drawn size and cut to whole units. With
    // glyphs 64 wide, padding 10 and size 20, 3.125 becomes 3 and the pen moves 17. Slot 0 sets
    // the step for every character.
    const float advance = size - std::trunc(size / builtinGlyphs[0].width * builtinGlyphPadding);
    float pen = x;
    for (const char c : text) {
        const int k = TextLayout::builtinGlyphIndex(c);
        if (k < TextLayout::builtinGlyphSlots) {
            // Each glyph is a texture of its own, and GL allows no binding between glBegin and
            // glEnd, hence one quad per batch.
            glBindTexture(GL_TEXTURE_2D, builtinGlyphs[k].glTexture);
            const QuadCorners corner(r, g, b, a);
            glBegin(GL_QUADS);
            corner(pen, y, 0, 0);
            corner(pen + size, y, 1, 0);
            corner(pen + size, y + size, 1, 1);
            corner(pen, y + size, 0, 1);
            glEnd();
            glColor4f(1, 1, 1, 1);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // A character without a glyph slot still moves the pen, leaving a gap. Nothing changes y,
        // so the text stays on one line.
        pen += advance;
    }
}
