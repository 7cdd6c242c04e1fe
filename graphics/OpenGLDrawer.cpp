// Window, GL context, letterboxing, frames, viewports and the render target.
#include "graphics/OpenGLDrawer.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/BuiltinImages.h"
#include "graphics/OpenGLDriver.h"
#include "util/Platform.h"
#include "util/TextIO.h"

OpenGLDrawer::OpenGLDrawer(std::int16_t virtualWidth, std::int16_t virtualHeight)
    : Drawer(virtualWidth, virtualHeight) {
    // prepare has to run before loadFont: the desktop rasteriser opens no font until SDL_ttf is
    // initialised.
    lineImageSize = int(BuiltinImages::line().size);
    FontRasteriser::prepare();
}

// GL objects are not deleted one by one: they end with the GL context when SDL shuts down.
OpenGLDrawer::~OpenGLDrawer() = default;

namespace {

const char* glText(const GLubyte* text) { return reinterpret_cast<const char*>(text); }

// A refused attribute is only reported; initialise goes on with the format the driver gives.
void requestAttribute(SDL_GLattr attribute, int value, const char* failure) {
    if (SDL_GL_SetAttribute(attribute, value) < 0)
        textio::printLine(failure);
}

} // namespace

// The order matters: attributes before the window, as SDL reads them when it creates the context;
// GL entry points after it; then the questions about shaders and texture sizes, which need those
// entry points. Without a context it returns false, and hasContext makes calls such as beginFrame
// and resize do nothing.
bool OpenGLDrawer::initialise(std::uint16_t width, std::uint16_t height, bool fullscreen, int samples) {
    windowWidth = width;
    windowHeight = height;

    // Before SDL_SetVideoMode this describes the desktop's own format; when SDL gives none, the
    // 8-bit branch is taken.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr && info->vfmt != nullptr && info->vfmt->BitsPerPixel == 16) {
        textio::printLine("OpenGLDrawer: Display is 16bit.");
        requestAttribute(SDL_GL_RED_SIZE, 5, "OpenGLDrawer: Could not set red pixel size to 5...");
        requestAttribute(SDL_GL_GREEN_SIZE, 5, "OpenGLDrawer: Could not set green pixel size to 5...");
        requestAttribute(SDL_GL_BLUE_SIZE, 5, "OpenGLDrawer: Could not set blue pixel size to 5...");
    } else {
        textio::printLine("OpenGLDrawer: Display is 32bit.");
        requestAttribute(SDL_GL_RED_SIZE, 8, "OpenGLDrawer: Could not set red pixel size to 8...");
        requestAttribute(SDL_GL_GREEN_SIZE, 8, "OpenGLDrawer: Could not set green pixel size to 8...");
        requestAttribute(SDL_GL_BLUE_SIZE, 8, "OpenGLDrawer: Could not set blue pixel size to 8...");
        requestAttribute(SDL_GL_ALPHA_SIZE, 8, "OpenGLDrawer: Could not set alpha pixel size to 8...");
    }
    requestAttribute(SDL_GL_DEPTH_SIZE, 16, "OpenGLDrawer: Could not set depth size to 16...");
    requestAttribute(SDL_GL_DOUBLEBUFFER, 1, "OpenGLDrawer: Could not set double buffering...");
    gldriver::requestVerticalSync();
    if (samples > 0) {
        requestAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1, "OpenGLDrawer: Could not set multi sample buffers...");
        requestAttribute(SDL_GL_MULTISAMPLESAMPLES, samples, "OpenGLDrawer: Could not set multi sample samples...");
    }

    Uint32 flags = SDL_OPENGL;
    if (fullscreen)
        flags |= SDL_FULLSCREEN;
    else
        platform::setEnvironment("SDL_VIDEO_CENTERED", "1", true);
    // A depth of 0 makes SDL use the display's current one. The centring variable must be set
    // before this call opens the window.
    SDL_Surface* screen = SDL_SetVideoMode(width, height, 0, flags);
    hasContext = screen != nullptr && gldriver::contextMade();
    // Without a window (or a browser's canvas without WebGL) there is no GL context to
    // talk to: every GL step below (and every later draw) is skipped rather than
    // crashing on a null context.
    if (!hasContext)
        return false;
    // A size of 0 lets SDL pick the display's own; keep what it chose.
    if (width == 0 || height == 0) {
        windowWidth = std::uint16_t(screen->w);
        windowHeight = std::uint16_t(screen->h);
    }

    const GLenum glewResult = gldriver::loadEntryPoints();
    if (glewResult == GLEW_OK)
        textio::printLine(std::string("Using GLEW version: ") + glText(glewGetString(GLEW_VERSION)));
    else
        textio::printLine(std::string("GLEW error: ") + glText(glewGetErrorString(glewResult)));

    detectShaders();
    padTextures = !gldriver::hasNonPowerOfTwoTextures();
    fillDefaultGlyphs();
    createPlainTexture();

    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const ViewRect view = letterboxViewport(virtualWidth, virtualHeight, windowWidth, windowHeight);
    viewX = view.x;
    viewY = view.y;
    viewW = view.width;
    viewH = view.height;
    const float virtualAspect = float(virtualHeight) / float(virtualWidth);
    const float windowAspect = float(windowHeight) / float(windowWidth);
    // Both ratios are height over width. A virtual 1280x720 in a 1920x1080 window gives 0.5625
    // twice, so the full-window viewport set above stays; a 1280x1024 window gives 0.8 and gets
    // the letterboxed rectangle.
    if (virtualAspect != windowAspect)
        glViewport(GLint(viewX), GLint(viewY), GLsizei(viewW), GLsizei(viewH));

    createRenderTarget();
    setUpGlState();
    createLineTexture();
    return true;
}

// Works on the context initialise made and sets no video mode. Besides the viewport it renews the
// built-in glyphs, the render target and the line texture. framebufferTexture is assigned again,
// so a copy read earlier must not be kept.
void OpenGLDrawer::reinitialise(std::uint16_t width, std::uint16_t height) {
    if (!hasContext)
        return;
    windowWidth = width;
    windowHeight = height;
    fillDefaultGlyphs();
    const ViewRect view = letterboxViewport(virtualWidth, virtualHeight, windowWidth, windowHeight);
    viewX = view.x;
    viewY = view.y;
    viewW = view.width;
    viewH = view.height;
    glViewport(GLint(viewX), GLint(viewY), GLsizei(viewW), GLsizei(viewH));
    createRenderTarget();
    setUpGlState();
    createLineTexture();
}

// Changes the viewport only: the projection is in virtual units and needs no update, and the
// textures and render target stay. A zero width or height is ignored and leaves the old view in
// place.
void OpenGLDrawer::resize(std::uint16_t width, std::uint16_t height) {
    if (!hasContext || width == 0 || height == 0)
        return;
    windowWidth = width;
    windowHeight = height;
    const ViewRect view = letterboxViewport(virtualWidth, virtualHeight, windowWidth, windowHeight);
    viewX = view.x;
    viewY = view.y;
    viewW = view.width;
    viewH = view.height;
    applyViewport(view);
}

// Issues the handle under which the target is found in textures; makeRenderTarget builds the
// storage at the first bind. Resetting renderTargetMade makes that happen again after
// reinitialise. Without framebuffer objects the handle is 0 and the bind calls do nothing.
void OpenGLDrawer::createRenderTarget() {
    renderTargetMissing = !gldriver::hasFramebufferObjects();
    renderTargetMade = false;
    framebuffer = 0;
    if (renderTargetMissing) {
        textio::printLine("OpenGLDrawer: No framebuffer objects, so no render target.");
        framebufferTexture = 0;
        return;
    }
    // Only the name and the handle now: the storage (which the driver fills with
    // zeros, a large part of the first frame's cost) waits for the target's first use.
    GLuint colour = 0;
    glGenTextures(1, &colour);
    const std::uint32_t handle = issueTextureHandle();
    textures[handle] = TextureInfo{colour, 1280, 720, 1.0f, 1.0f};
    framebufferTexture = handle;
}

void OpenGLDrawer::makeRenderTarget() {
    const auto target = textures.find(framebufferTexture);
    if (renderTargetMade || renderTargetMissing || target == textures.end())
        return;
    // Set before the work, so the build is tried once even if the framebuffer turns out
    // incomplete.
    renderTargetMade = true;
    // Made in the middle of a draw, maybe with another texture bound: that one stays.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint fbo = 0;
    glGenFramebuffersEXT(1, &fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    framebuffer = fbo;

    GLuint depth = 0;
    glGenRenderbuffersEXT(1, &depth);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
    // The EXT framebuffer extension wants attachments of one size, so 1280 x 720 must change
    // together here, in glTexImage2D below and in createRenderTarget.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, 1280, 720);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);

    const GLuint colour = target->second.glTexture;
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1280, 720, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default minifying filter reads mipmaps, and with none made the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);

    if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT)
        textio::printLine("Uh oh.");

    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Replaces the projection with one of width x height units. With yDown, y = 0 is the top edge and
// y = height the bottom; without it they swap. It ends in modelview mode, which the glLoadIdentity
// in setUpGlState relies on.
void OpenGLDrawer::setProjection(float width, float height, bool yDown) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (yDown)
        gluOrtho2D(0, width, height, 0);
    else
        gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
}

void OpenGLDrawer::setUpGlState() {
    setProjection(virtualWidth, virtualHeight, true);
    glLoadIdentity();

    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void OpenGLDrawer::beginFrame() {
    if (!hasContext)
        return;
    // glClear is not limited by the viewport, so the letterbox bars are cleared with the picture.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
}

void OpenGLDrawer::endFrame() {
    secondTexture = 0;
    if (!hasContext)
        return;
    SDL_GL_SwapBuffers();
}

// Returns a new[] array covering the whole window, bars included, at three bytes per pixel; the
// caller must delete[] it. Without a context it is all zeros rather than null. glReadPixels puts
// the bottom row first.
unsigned char* OpenGLDrawer::grabFrame() {
    const std::size_t bytes = std::size_t(windowWidth) * windowHeight * 3;
    auto* pixels = new unsigned char[bytes];
    std::memset(pixels, 0, bytes);
    if (!hasContext)
        return pixels;
    SDL_GL_SwapBuffers();
    // Rows of width x 3 bytes are not always a multiple of 4: without this the
    // GL would pad each row and write past the end of the array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    return pixels;
}

void OpenGLDrawer::applyViewport(const ViewRect& view) {
    glViewport(GLint(view.x), GLint(view.y), GLsizei(view.width), GLsizei(view.height));
}

// Takes a rectangle in virtual units from the top left and turns it into window pixels from the
// bottom left, as GL counts. With 1280x720 virtual units filling a 1920x1080 window, (320, 90,
// 640, 360) gives wp 960, hp 540 and top 135, so yp is 1080 - 675 = 405 and xp is 480. Afterwards
// (0, 0) is the region's own top-left corner, until resetViewport.
void OpenGLDrawer::setViewport(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
    if (!hasContext)
        return;
    const auto hp = std::int16_t(float(height) / float(virtualHeight) * viewH);
    const auto wp = std::int16_t(float(width) / float(virtualWidth) * viewW);
    const auto top = std::int16_t(viewH * float(y) / float(virtualHeight));
    const int yp = int(viewH - float(top + hp) + viewY);
    const int xp = std::int16_t(float(x) / float(virtualWidth) * viewW) + int(viewX);
    glViewport(xp, yp, wp, hp);
    setProjection(width, height, true);
}

void OpenGLDrawer::resetViewport() {
    if (!hasContext)
        return;
    // The rectangle is the one last stored by initialise, reinitialise or resize, so a new window
    // size is taken into account.
    applyViewport(ViewRect{viewX, viewY, viewW, viewH});
    setProjection(virtualWidth, virtualHeight, true);
}

void OpenGLDrawer::bindRenderTarget() {
    if (!hasContext || renderTargetMissing)
        return;
    // Has to come before the bind, as building the target ends with the window's framebuffer
    // bound.
    makeRenderTarget();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glViewport(0, 0, virtualWidth, virtualHeight);
    // Mirrored against the window's projection, so the texture comes out upright
    // when it is drawn back with drawImage.
    setProjection(virtualWidth, virtualHeight, false);
}

void OpenGLDrawer::unbindRenderTarget() {
    if (!hasContext || renderTargetMissing)
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Brings back the full letterboxed view and the y-down projection; a region chosen with
    // setViewport before binding is not restored.
    resetViewport();
}

// A handle is the position in fonts plus one, so the first font gets 1. Failure returns 0, which
// drawText takes to mean the built-in glyphs.
int OpenGLDrawer::loadFont(const std::string& fileName, float pointSize) {
    if (!hasContext)
        return 0;
    auto font = std::make_unique<OpenGLFont>(fileName, pointSize);
    if (!font->loaded())
        return 0;
    fonts.push_back(std::move(font));
    return int(fonts.size());
}

void OpenGLDrawer::drawText(const std::string& text, int font, float x, float y, float wrapWidth, float scale,
                            float r, float g, float b, float a) {
    // Built-in text ignores wrapWidth, and scale becomes a size: 1.5 passes 48.
    if (font == 0) {
        drawBuiltinText(text, x, y, scale * 32, r, g, b, a);
        return;
    }
    if (!hasContext || font < 0 || font > int(fonts.size()))
        return;
    fonts[font - 1]->drawText(text, x, y, wrapWidth, scale, r, g, b, a);
}

const TextureInfo* OpenGLDrawer::textureInfo(std::uint32_t texture) const {
    const auto found = textures.find(texture);
    return found == textures.end() ? nullptr : &found->second;
}

const TextureInfo* OpenGLDrawer::builtinGlyphInfo(int index) const {
    return index >= 0 && index < int(builtinGlyphs.size()) ? &builtinGlyphs[index] : nullptr;
}

// Handle 0, the built-in text, gives null as it has no OpenGLFont. Fonts are held by pointer, so
// the result stays valid when loadFont adds another.
const OpenGLFont* OpenGLDrawer::font(int handle) const {
    return handle >= 1 && handle <= int(fonts.size()) ? fonts[handle - 1].get() : nullptr;
}

// Indices start at 0, unlike font handles. The pointer leads into polygons itself, so it should
// not be kept across a change to that container.
const Polygon* OpenGLDrawer::polygon(int index) const {
    return index >= 0 && index < int(polygons.size()) ? &polygons[index] : nullptr;
}
