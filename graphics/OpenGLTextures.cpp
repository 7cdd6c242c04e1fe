// Texture handles, padding to powers of two where the driver needs it, the built-in glyph textures and the line texture.
#include "graphics/OpenGLDrawer.h"

#include <GL/glew.h>

#include <vector>

#include "graphics/BuiltinImages.h"
#include "graphics/PreparedPictures.h"
#include "graphics/TextureMath.h"

namespace {
// Shared by every drawer of the process; made by the first initialise.
std::uint32_t lineTexture = 0;
} // namespace

std::uint32_t OpenGLDrawer::lineTextureHandle() { return lineTexture; }

std::uint32_t OpenGLDrawer::issueTextureHandle() {
    // The counter stays on the handle it hands out, so a texture deleted right
    // after it was made gives its handle to the next one; older handles are never reused.
    while (textures.count(nextTextureHandle) != 0)
        ++nextTextureHandle;
    return nextTextureHandle;
}

std::uint32_t OpenGLDrawer::makeGlTexture(const unsigned char* pixels, unsigned width, unsigned height,
                                          bool linear) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    return name;
}

std::uint32_t OpenGLDrawer::createTexture(unsigned char* pixels, unsigned width, unsigned height) {
    if (pixels == nullptr)
        return 0;
    // No window means no GL to hold the texture; the buffer is still ours to free.
    // A picture larger than a 16-bit size cannot be described by TextureInfo.
    if (!hasContext || width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) {
        delete[] pixels;
        return 0;
    }
    float maxU = 1, maxV = 1;
    unsigned glWidth = width, glHeight = height;
    if (padTextures && (!TextureMath::isPowerOfTwo(width) || !TextureMath::isPowerOfTwo(height))) {
        unsigned char* padded = TextureMath::padImage(pixels, width, height);
        delete[] pixels;
        pixels = padded;
        glWidth = TextureMath::nextPowerOfTwo(width);
        glHeight = TextureMath::nextPowerOfTwo(height);
        maxU = float(width) / float(glWidth);
        maxV = float(height) / float(glHeight);
    }
    const GLuint name = makeGlTexture(pixels, glWidth, glHeight, linearFiltering);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    delete[] pixels;

    const std::uint32_t handle = issueTextureHandle();
    textures[handle] = TextureInfo{name, std::uint16_t(width), std::uint16_t(height), maxU, maxV};
    return handle;
}

void OpenGLDrawer::deleteTexture(std::uint32_t texture) {
    const auto found = textures.find(texture);
    if (found == textures.end())
        return;
    if (hasContext) {
        const GLuint name = found->second.glTexture;
        glDeleteTextures(1, &name);
    }
    textures.erase(found);
}

void OpenGLDrawer::fillDefaultGlyphs() {
    // Opaque white, so a glyph without a picture (the underscore) draws as a block.
    const std::vector<unsigned char> white(16 * 16 * 4, 255);
    for (TextureInfo& glyph : builtinGlyphs) {
        const GLuint name = makeGlTexture(white.data(), 16, 16, true);
        glyph = TextureInfo{name, 16, 16, 1.0f, 1.0f};
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OpenGLDrawer::createPlainTexture() {
    // Filtered and clamped as the pictures are, so that drawing with it differs from
    // drawing a picture in nothing the driver builds its programs for.
    const unsigned char white[4] = {255, 255, 255, 255};
    plainTexture = makeGlTexture(white, 1, 1, linearFiltering);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OpenGLDrawer::setBuiltinGlyph(int index, unsigned char* pixels, unsigned size) {
    if (pixels == nullptr)
        return;
    // Outside the 44 slots, or without a GL context, nothing changes, but the
    // buffer was handed over and must not leak.
    if (index < 0 || index >= int(builtinGlyphs.size()) || !hasContext || size == 0 || size > 0xFFFF) {
        delete[] pixels;
        return;
    }
    if (!TextureMath::isPowerOfTwo(size)) {
        const std::uint32_t padded = TextureMath::nextPowerOfTwo(size);
        unsigned char* bigger = TextureMath::padGlyph(pixels, size);
        delete[] pixels;
        pixels = bigger;
        builtinGlyphPadding = int(padded - size);
        size = padded;
    }
    const GLuint name = makeGlTexture(pixels, size, size, linearFiltering);
    glBindTexture(GL_TEXTURE_2D, 0);
    delete[] pixels;

    const GLuint old = builtinGlyphs[index].glTexture;
    glDeleteTextures(1, &old);
    builtinGlyphs[index] = TextureInfo{name, std::uint16_t(size), std::uint16_t(size), 1.0f, 1.0f};
}

void OpenGLDrawer::createLineTexture() {
    if (lineTexture != 0)
        return;
    const DecodedImage image = PreparedPictures::take(BuiltinImages::line().data, std::size_t(lineImageSize));
    lineTexture = createTexture(image.pixels, unsigned(image.width), unsigned(image.height));
}
