#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Drawer.h"
#include "graphics/OpenGLFont.h"
#include "graphics/Polygon.h"
#include "graphics/Viewport.h"

/// One texture known to the drawer. On a driver that wants powers of two the GL
/// texture is padded up; maxU and maxV are the texture coordinates of the image's
/// right and bottom edges (1 when it was not padded).
struct TextureInfo {
    std::uint32_t glTexture = 0;
    std::uint16_t width = 0;   ///< image width before padding
    std::uint16_t height = 0;  ///< image height before padding
    float maxU = 1;
    float maxV = 1;
};

/// The drawer on OpenGL (fixed function, immediate mode) through SDL 1.2, with
/// GLEW for extensions. The virtual screen is letterboxed into the window.
///
/// initialise must succeed before anything else touches GL; when the window
/// cannot be opened there is no context, initialise returns false and the
/// drawer must not be drawn with. Main thread only.
class OpenGLDrawer : public Drawer {
public:
    /// Touches neither SDL video nor GL; gets the font rasteriser ready once (SDL_ttf on the desktop).
    OpenGLDrawer(std::int16_t virtualWidth, std::int16_t virtualHeight);
    ~OpenGLDrawer() override;
    OpenGLDrawer(const OpenGLDrawer&) = delete;
    OpenGLDrawer& operator=(const OpenGLDrawer&) = delete;

    bool initialise(std::uint16_t width, std::uint16_t height, bool fullscreen, int samples) override;
    void reinitialise(std::uint16_t width, std::uint16_t height) override;
    void resize(std::uint16_t width, std::uint16_t height) override;
    std::uint32_t createTexture(unsigned char* pixels, unsigned width, unsigned height) override;
    void deleteTexture(std::uint32_t texture) override;
    int createPolygon(const float* points, int count) override;
    std::uint32_t loadShader(const std::string& vertexPath, const std::string& fragmentPath) override;
    bool shadersAvailable() override { return shadersSupported; }
    int loadFont(const std::string& fileName, float pointSize) override;
    void beginFrame() override;
    void endFrame() override;
    unsigned char* grabFrame() override;
    void useShader(std::uint32_t program, float parameter) override;
    void setSecondTexture(std::uint32_t texture) override { secondTexture = texture; }
    void setBlendMode(int mode) override;
    void drawImage(std::uint32_t texture, float x, float y, float scaleX, float scaleY, float r, float g, float b,
                   float a) override;
    void drawImageRotated(std::uint32_t texture, float x, float y, float angle, float originX, float originY,
                          float scaleX, float scaleY, float r, float g, float b, float a) override;
    void drawImagePart(std::uint32_t texture, float x, float y, float partX, float partY, float partWidth,
                       float partHeight, float scaleX, float scaleY, float r, float g, float b, float a) override;
    void drawPolygon(int polygon, std::uint32_t texture, float x, float y, float scaleX, float scaleY, float r,
                     float g, float b, float a) override;
    void drawText(const std::string& text, int font, float x, float y, float wrapWidth, float scale, float r,
                  float g, float b, float a) override;
    void drawBuiltinText(const std::string& text, float x, float y, float size, float r, float g, float b,
                         float a) override;
    void drawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a) override;
    void drawRect(float x, float y, float width, float height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                  std::uint8_t a) override;
    void drawGradientRect(float x, float y, float width, float height, std::uint8_t topR, std::uint8_t topG,
                          std::uint8_t topB, std::uint8_t topA, std::uint8_t bottomR, std::uint8_t bottomG,
                          std::uint8_t bottomB, std::uint8_t bottomA) override;
    void translate(float dx, float dy) override;
    void setViewport(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) override;
    void resetViewport() override;
    int viewportWidth() override { return int(viewW); }
    int viewportHeight() override { return int(viewH); }
    int viewportX() override { return int(viewX); }
    int viewportY() override { return int(viewY); }
    /// The render target: when the driver has no framebuffer objects, initialise
    /// says so in one line, and these do nothing and give 0 (and canSupport(FrameBuffer) false).
    /// Its storage is made on its first bind or draw, so a run that never uses it
    /// never pays for it; until then it reads as transparent black.
    void bindRenderTarget() override;
    void unbindRenderTarget() override;
    std::uint32_t renderTargetTexture() override { return framebufferTexture; }
    bool canSupport(int feature) override;
    void setBuiltinGlyph(int index, unsigned char* pixels, unsigned size) override;

    /// Linear (the default) or nearest-neighbour filtering for textures created afterwards.
    void setLinearFiltering(bool linear) { linearFiltering = linear; }
    /// Whether textures created afterwards are padded to powers of two. initialise
    /// turns it off where the driver takes any size (an upload a third smaller for
    /// the 1024 x 720 title); tests turn it back on to check the padding.
    void setPowerOfTwoTextures(bool pad) { padTextures = pad; }
    bool powerOfTwoTextures() const { return padTextures; }

    /// What a handle names, or null; for tools and tests that check the padding.
    const TextureInfo* textureInfo(std::uint32_t texture) const;
    /// Built-in glyph slot 0 to 43, or null outside that range.
    const TextureInfo* builtinGlyphInfo(int index) const;
    int glyphPadding() const { return builtinGlyphPadding; }
    /// Font handle n (1, 2, ...), or null.
    const OpenGLFont* font(int handle) const;
    /// Polygon by index, or null.
    const Polygon* polygon(int index) const;
    /// The process-wide handle of the line texture (0 until the first initialise).
    static std::uint32_t lineTextureHandle();
    /// A whole text file; empty when the path is empty or cannot be read. Stops at a NUL byte.
    static std::string readTextFile(const std::string& path);

    /// The shader entry points; each is the driver's ARB function or a fallback
    /// that does nothing and returns 0. Plain C types, so this header needs no GL.
    struct ShaderEntryPoints {
        void (*uniform1i)(int location, int value);
        void (*uniform1f)(int location, float value);
        unsigned (*createShaderObject)(unsigned kind);
        void (*shaderSource)(unsigned shader, int count, const char** strings, const int* lengths);
        void (*compileShader)(unsigned shader);
        unsigned (*createProgramObject)();
        void (*attachObject)(unsigned program, unsigned shader);
        void (*linkProgram)(unsigned program);
        int (*getUniformLocation)(unsigned program, const char* name);
        void (*useProgramObject)(unsigned program);
    };

private:
    std::uint32_t issueTextureHandle();
    std::uint32_t makeGlTexture(const unsigned char* pixels, unsigned width, unsigned height, bool linear);
    void fillDefaultGlyphs();
    /// The opaque white texel that drawGradientRect draws its colours through.
    void createPlainTexture();
    /// A name and a handle for the render target; makeRenderTarget gives it storage
    /// and its framebuffer on the first bind or draw of it.
    void createRenderTarget();
    void makeRenderTarget();
    void setUpGlState();
    void createLineTexture();
    void detectShaders();
    void applyViewport(const ViewRect& view);
    /// Orthographic projection of width x height units; yDown puts the origin top left.
    void setProjection(float width, float height, bool yDown);
    /// What a handle names, with the render target's storage made when it is the one.
    const TextureInfo* drawableTexture(std::uint32_t texture);
    const TextureInfo* bindBaseTexture(std::uint32_t texture);
    void bindSecondTexture();
    void cleanUpTextureUnits();

    std::map<std::uint32_t, TextureInfo> textures;
    std::vector<Polygon> polygons;
    std::array<TextureInfo, 44> builtinGlyphs{};
    int builtinGlyphPadding = 0;
    std::vector<std::unique_ptr<OpenGLFont>> fonts;
    std::uint32_t secondTexture = 0;
    std::uint32_t plainTexture = 0;  // GL name of one opaque white texel
    std::uint32_t programInUse = 0;  // the caller's GLSL program, 0 for the fixed pipeline
    // -1 is a location the GL ignores, so uniform writes before loadShader do nothing.
    int baseLocation = -1;
    int secondLocation = -1;
    int shaderParamLocation = -1;
    std::uint32_t nextTextureHandle = 1;
    std::uint16_t windowWidth = 1024;
    std::uint16_t windowHeight = 768;
    float viewX = 0;
    float viewY = 0;
    float viewW = 1024;
    float viewH = 768;
    bool linearFiltering = true;
    bool padTextures = true;
    std::uint32_t framebuffer = 0;
    std::uint32_t framebufferTexture = 0;
    bool shadersSupported = true;
    ShaderEntryPoints shader{};
    int lineImageSize = 0;  // bytes of the built-in line picture, set by the constructor
    bool hasContext = false;  // false until a window opened: every GL step is skipped
    // The driver has no framebuffer objects: the render-target operations do nothing.
    bool renderTargetMissing = false;
    bool renderTargetMade = false;
};
