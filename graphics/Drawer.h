#pragma once

#include <cstdint>
#include <string>

/// How a drawn colour combines with what is already on screen. Blending stays
/// enabled in every mode.
enum BlendMode {
    Normal = 0,      ///< source alpha, one minus source alpha, add
    Additive = 1,    ///< source alpha, one, add
    Subtractive = 2  ///< destination colour, source alpha, subtract
};

/// Optional capabilities asked for with Drawer::canSupport.
enum Feature {
    Shaders = 0,
    FrameBuffer = 1
};

/// The abstract drawing interface through which the rest of the game puts pixels
/// on the screen.
///
/// Coordinates are in virtual units on a virtual screen of virtualWidth x
/// virtualHeight (1280 x 720 in the game), origin top left, y growing downwards;
/// the implementation fits the virtual screen into the window with its aspect
/// ratio kept. Angles are in degrees. Colours are floats in [0, 1] except for
/// drawRect and drawGradientRect, which take bytes.
///
/// Texture handles are unsigned 32-bit numbers, 0 meaning none. Font handles are
/// ints: 0 is the built-in glyph font, 1, 2, ... the fonts returned by loadFont.
/// Polygon indices count createPolygon calls from 0. A handle or index that names
/// nothing draws nothing.
///
/// Pixel buffers passed in (createTexture, setBuiltinGlyph) hold RGBA rows top to
/// bottom without padding, allocated with new[]; the drawer takes them over. The
/// buffer returned by grabFrame is a new[] array owned by the caller.
///
/// Main thread only (the thread that owns the GL context).
class Drawer {
public:
    Drawer(std::int16_t virtualWidth, std::int16_t virtualHeight)
        : virtualWidth(virtualWidth), virtualHeight(virtualHeight) {}
    virtual ~Drawer() {}

    /// Opens the window (pixels) and its GL context; true when the window opened.
    virtual bool initialise(std::uint16_t width, std::uint16_t height, bool fullscreen, int samples) = 0;
    /// Redoes viewport, glyph textures, render target and GL state after a resize.
    virtual void reinitialise(std::uint16_t width, std::uint16_t height) = 0;
    /// The window changed size and kept its GL context (a browser page): only the
    /// letterboxing follows. Nothing by default.
    virtual void resize(std::uint16_t width, std::uint16_t height) {
        (void)width;
        (void)height;
    }
    /// New texture from RGBA pixels (taken over); 0 when pixels is null.
    virtual std::uint32_t createTexture(unsigned char* pixels, unsigned width, unsigned height) = 0;
    /// Deletes a texture; a handle that names nothing is ignored.
    virtual void deleteTexture(std::uint32_t texture) = 0;
    /// New polygon from count (x, y) pairs (only read); returns its index.
    virtual int createPolygon(const float* points, int count) = 0;
    /// Loads a GLSL program from two source files; 0 when shaders are unsupported.
    virtual std::uint32_t loadShader(const std::string& vertexPath, const std::string& fragmentPath) {
        (void)vertexPath;
        (void)fragmentPath;
        return 0;
    }
    virtual bool shadersAvailable() { return false; }
    /// Loads a TrueType font by bare file name at a point size; 0 on failure.
    virtual int loadFont(const std::string& fileName, float pointSize) = 0;
    /// Clears the frame and resets the model transform.
    virtual void beginFrame() = 0;
    /// Presents the frame and switches the second texture off.
    virtual void endFrame() = 0;
    /// Window pixels as RGB bytes, rows bottom to top; new[] array owned by the caller.
    virtual unsigned char* grabFrame() = 0;
    virtual void useShader(std::uint32_t program, float parameter) {
        (void)program;
        (void)parameter;
    }
    /// Texture for unit 1 of image and polygon draws, until endFrame; 0 switches it off.
    virtual void setSecondTexture(std::uint32_t texture) { (void)texture; }
    /// Takes a BlendMode value; any other value changes nothing.
    virtual void setBlendMode(int mode) { (void)mode; }
    virtual void drawImage(std::uint32_t texture, float x, float y, float scaleX, float scaleY,
                           float r, float g, float b, float a) = 0;
    virtual void drawImageRotated(std::uint32_t texture, float x, float y, float angle, float originX,
                                  float originY, float scaleX, float scaleY, float r, float g, float b,
                                  float a) = 0;
    /// part* are fractions (0 to 1) of the image.
    virtual void drawImagePart(std::uint32_t texture, float x, float y, float partX, float partY,
                               float partWidth, float partHeight, float scaleX, float scaleY, float r,
                               float g, float b, float a) = 0;
    virtual void drawPolygon(int polygon, std::uint32_t texture, float x, float y, float scaleX, float scaleY,
                             float r, float g, float b, float a) = 0;
    /// Font 0: built-in glyphs at size scale x 32, no wrapping. Otherwise word-wrapped at wrapWidth.
    virtual void drawText(const std::string& text, int font, float x, float y, float wrapWidth, float scale,
                          float r, float g, float b, float a) = 0;
    virtual void drawBuiltinText(const std::string& text, float x, float y, float size, float r, float g,
                                 float b, float a) = 0;
    /// An 8-unit wide soft line.
    virtual void drawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a) = 0;
    virtual void drawRect(float x, float y, float width, float height, std::uint8_t r, std::uint8_t g,
                          std::uint8_t b, std::uint8_t a) = 0;
    /// Top colour on the upper edge, bottom colour on the lower edge.
    virtual void drawGradientRect(float x, float y, float width, float height, std::uint8_t topR,
                                  std::uint8_t topG, std::uint8_t topB, std::uint8_t topA, std::uint8_t bottomR,
                                  std::uint8_t bottomG, std::uint8_t bottomB, std::uint8_t bottomA) = 0;
    /// Moves the model transform; lasts until beginFrame.
    virtual void translate(float dx, float dy) = 0;
    /// Draw into a sub-rectangle (virtual units) with its own origin.
    virtual void setViewport(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) = 0;
    virtual void resetViewport() = 0;
    virtual int viewportWidth() = 0;
    virtual int viewportHeight() = 0;
    virtual int viewportX() = 0;
    virtual int viewportY() = 0;
    virtual void bindRenderTarget() {}
    virtual void unbindRenderTarget() {}
    virtual std::uint32_t renderTargetTexture() { return 0; }
    /// Takes a Feature value; any other value gives false.
    virtual bool canSupport(int feature) {
        (void)feature;
        return false;
    }
    /// Replaces built-in glyph index (0 to 43) with a square RGBA image (taken over).
    virtual void setBuiltinGlyph(int index, unsigned char* pixels, unsigned size) = 0;

    const std::int16_t virtualWidth;
    const std::int16_t virtualHeight;
};
