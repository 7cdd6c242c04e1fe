// Opening the window: letterboxing on real windows, log lines, glyph slots, and
// a drawer whose window could not be opened. Each test opens its own window.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "GlTestSupport.h"

namespace {

using GlTest::Frame;
using GlTest::startVideo;

// The tests open their window through open, which leaves the outcome in opened and the drawer in
// place for them to use.
class Window : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(startVideo()) << SDL_GetError();
    }
    void TearDown() override {
        // Destroyed before SDL shuts down; a test skipped in SetUp gets here with no drawer, which
        // reset allows.
        drawer.reset();
        SDL_Quit();
    }
    // Opens a window and returns what initialise printed.
    std::string open(int width, int height, bool fullscreen = false, int samples = 0) {
        // A window of a new size gets a fresh video subsystem, as a new run of the game would.
        if (drawer) {
            // The same order as in TearDown: the old drawer must be gone before SDL quits, and the
            // video must be up again before the next window opens.
            drawer.reset();
            SDL_Quit();
            startVideo();
        }
        // This is the size drawing coordinates are given in; the window's own size goes to
        // initialise and may differ.
        drawer = std::make_unique<OpenGLDrawer>(1280, 720);
        testing::internal::CaptureStdout();
        // Stored and not asserted, because one test expects the opening to fail.
        opened = drawer->initialise(std::uint16_t(width), std::uint16_t(height), fullscreen, samples);
        return testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<OpenGLDrawer> drawer;
    bool opened = false;
};

// The picture keeps 1280:720 and is centred. In 1024 x 768 it is 1024 x 720 / 1280 = 576 high,
// leaving (768 - 576) / 2 = 96 above. In 1600 x 600 it is 1066.67 wide, cut to 1066, and the
// offset (1600 - 1066.67) / 2 = 266.67 is cut to 266; halving from the cut width would give 267.
TEST_F(Window, LetterboxLeavesBlackBars) {
    const struct {
        int width, height;
        int x, y, w, h;  // the picture area, y from the top
    } cases[] = {
        {1280, 720, 0, 0, 1280, 720},
        {1024, 768, 0, 96, 1024, 576},
        {1600, 600, 266, 0, 1066, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::string log = open(c.width, c.height);
        ASSERT_TRUE(opened);
        EXPECT_EQ(drawer->viewportX(), c.x);
        EXPECT_EQ(drawer->viewportWidth(), c.w);
        EXPECT_EQ(drawer->viewportHeight(), c.h);

        drawer->beginFrame();
        // Covers the whole drawing area, so whatever stays black lies outside the viewport.
        drawer->drawRect(0, 0, 1280, 720, 255, 255, 255, 255);
        const Frame frame(*drawer, c.width, c.height);
        // An exact count: a lit pixel in a bar or a missing one in the picture both change it.
        EXPECT_EQ(frame.litPixels(0, 0, c.width, c.height), c.w * c.h);
        EXPECT_EQ(frame.at(c.x + 1, c.y + 1).r, 255);
        EXPECT_EQ(frame.at(c.x + c.w - 2, c.y + c.h - 2).r, 255);
        // Without a bar the offset is 0 and the pixel before it would be at -1, outside the frame.
        if (c.y > 0) {
            EXPECT_EQ(frame.at(c.width / 2, c.y - 1).r, 0) << "bar above";
        }
        if (c.x > 0) {
            EXPECT_EQ(frame.at(c.x - 1, c.height / 2).r, 0) << "bar to the left";
        }
    }
}

TEST_F(Window, GrabFrameReadsRowsThatAreNotAMultipleOfFourBytes) {
    // 1366 pixels make rows of 4098 bytes; the GL pads rows to 4 bytes unless told
    // otherwise, which would skew every row and write past the frame's end.
    open(1366, 768);
    ASSERT_TRUE(opened);
    drawer->beginFrame();
    drawer->drawRect(0, 0, 1280, 720, 255, 0, 0, 255);
    const Frame frame(*drawer, 1366, 768);
    // The height limits the picture here: 768 x 1280 / 720 = 1365.33, so it is 1365 wide and its
    // last column is 1364, not 1365.
    const std::pair<int, int> corners[] = {{0, 0}, {1364, 0}, {683, 384}, {0, 767}, {1364, 767}};
    for (const auto& [x, y] : corners) {
        const GlTest::Rgb c = frame.at(x, y);
        EXPECT_EQ(c.r, 255) << x << ", " << y;
        // Padded rows would be 4100 bytes, shifting each row by two more bytes and moving the red
        // into other channels, so green and blue are checked as well.
        EXPECT_EQ(c.g, 0) << x << ", " << y;
        EXPECT_EQ(c.b, 0) << x << ", " << y;
    }
}

TEST_F(Window, InitialiseLogsItsStepsInOrder) {
    // Cleared first, so that the value found below can only have been set by initialise.
    unsetenv("SDL_VIDEO_CENTERED");
    const std::string log = open(1280, 720, false, 4);
    ASSERT_TRUE(opened);
    EXPECT_STREQ(std::getenv("SDL_VIDEO_CENTERED"), "1");
    const std::size_t display = log.find("OpenGLDrawer: Display is ");
    // The leading newline makes these match only at the start of a line.
    const std::size_t glew = log.find("\nUsing GLEW version: ");
    const std::size_t shaders = log.find("\nShader support: OpenGL shaders ");
    // Position 0 puts the display line before the other two, so only those need comparing with
    // each other.
    EXPECT_EQ(display, 0u) << log;
    EXPECT_NE(glew, std::string::npos) << log;
    EXPECT_NE(shaders, std::string::npos) << log;
    EXPECT_LT(glew, shaders);
    EXPECT_EQ(log.find("Could not set"), std::string::npos) << log;
    EXPECT_EQ(log.find("Uh oh."), std::string::npos) << "the render target is complete";
    EXPECT_EQ(drawer->renderTargetTexture(), 1u) << "the render target takes the first handle";
}

TEST_F(Window, FullscreenDoesNotAskToCentre) {
    // An earlier test in this process may have left the variable set by opening a window.
    unsetenv("SDL_VIDEO_CENTERED");
    open(1280, 720, true);
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::getenv("SDL_VIDEO_CENTERED"), nullptr);
}

TEST_F(Window, GlyphSlotsAndTheirPadding) {
    open(1280, 720);
    ASSERT_TRUE(opened);
    // A copy, so the check after the refused calls compares with the texture as it was before
    // them.
    const TextureInfo before = *drawer->builtinGlyphInfo(5);
    EXPECT_EQ(before.width, 16) << "default glyphs are 16 x 16 white";

    drawer->setBuiltinGlyph(0, GlTest::solidImage(48, 48, 255, 255, 255, 255), 48);
    EXPECT_EQ(drawer->builtinGlyphInfo(0)->width, 64);
    // The 48-pixel glyph sits in a 64-pixel texture, so 64 - 48 = 16 is padding.
    EXPECT_EQ(drawer->glyphPadding(), 16);
    drawer->setBuiltinGlyph(1, GlTest::solidImage(64, 64, 255, 255, 255, 255), 64);
    EXPECT_EQ(drawer->glyphPadding(), 16) << "a later unpadded glyph keeps the font's padding";

    // Slot 44, slot -1 and a null image are all refused: slot 5 keeps its texture and slot 44
    // still has no info.
    drawer->setBuiltinGlyph(44, GlTest::solidImage(64, 64, 0, 0, 0, 0), 64);
    drawer->setBuiltinGlyph(-1, GlTest::solidImage(64, 64, 0, 0, 0, 0), 64);
    drawer->setBuiltinGlyph(5, nullptr, 64);
    EXPECT_EQ(drawer->builtinGlyphInfo(5)->glTexture, before.glTexture);
    EXPECT_EQ(drawer->builtinGlyphInfo(44), nullptr);

    // Padding narrows the advance: 64 - trunc(64 / 64 x 16) = 48, so the blocks overlap.
    drawer->beginFrame();
    // The first block covers 100 to 163 and the second starts 48 further on, covering 148 to 211,
    // so column 212 is the first black one. With the full advance of 64 the second would reach
    // 227.
    drawer->drawBuiltinText("__", 100, 100, 64, 1, 1, 1, 1);
    const Frame frame(*drawer, 1280, 720);
    EXPECT_EQ(frame.at(211, 130).r, 255);
    EXPECT_EQ(frame.at(212, 130).r, 0);
}

TEST_F(Window, ReinitialiseRestoresDefaultGlyphsAndANewRenderTarget) {
    open(1280, 720);
    ASSERT_TRUE(opened);
    drawer->setBuiltinGlyph(3, GlTest::solidImage(64, 64, 255, 255, 255, 255), 64);
    // Remembered to show that the handle changes: code that keeps the old one across reinitialise
    // would hold a stale value.
    const std::uint32_t target = drawer->renderTargetTexture();
    testing::internal::CaptureStdout();
    drawer->reinitialise(1280, 720);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(drawer->builtinGlyphInfo(3)->width, 16);
    EXPECT_NE(drawer->renderTargetTexture(), target);
    EXPECT_NE(drawer->textureInfo(drawer->renderTargetTexture()), nullptr);

    drawer->beginFrame();
    drawer->drawRect(10, 10, 10, 10, 0, 255, 0, 255);
    // A pixel read back shows that the drawer really draws in the new window, not just that its
    // tables were refilled.
    EXPECT_EQ(Frame(*drawer, 1280, 720).at(15, 15).g, 255);
}

TEST_F(Window, RenderTargetDrawnBeforeItsFirstBindIsTransparentAndLaterKeepsWhatWasDrawn) {
    // Its storage is made on first use; drawn before any bind it must still be a
    // real (empty) texture, not an unfinished one that draws as a plain quad.
    open(1280, 720);
    ASSERT_TRUE(opened);
    drawer->beginFrame();
    drawer->drawRect(0, 0, 1280, 720, 255, 0, 0, 255);
    drawer->drawImage(drawer->renderTargetTexture(), 0, 0, 1, 1, 1, 1, 1, 1);
    // The target covers the window. If it drew as a plain white quad, green would be 255 here, so
    // the red must show through unchanged.
    const GlTest::Rgb untouched = Frame(*drawer, 1280, 720).at(640, 360);
    EXPECT_EQ(untouched.r, 255);
    EXPECT_EQ(untouched.g, 0);

    testing::internal::CaptureStdout();
    drawer->bindRenderTarget();
    drawer->beginFrame();
    drawer->drawRect(0, 0, 1280, 720, 0, 0, 255, 255);
    drawer->unbindRenderTarget();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the target is complete";
    // Blue was drawn only while the target was bound, so finding it in this frame proves that it
    // came from the target.
    drawer->beginFrame();
    drawer->drawImage(drawer->renderTargetTexture(), 0, 0, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(Frame(*drawer, 1280, 720).at(640, 360).b, 255);
}

TEST_F(Window, NoWindowMeansNoGlButNoCrash) {
    // The dummy video driver has no OpenGL, so the video mode cannot be set.
    SDL_Quit();
    // The driver is chosen when the video starts, hence the quit above and the new start below.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(startVideo());
    open(1280, 720);
    // Removed as soon as the window attempt is over, or later tests would get the dummy driver
    // too.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(opened);

    // Calls that return a handle report failure as 0.
    EXPECT_EQ(drawer->createTexture(GlTest::solidImage(4, 4, 1, 1, 1, 1), 4, 4), 0u);
    drawer->setBuiltinGlyph(0, GlTest::solidImage(64, 64, 1, 1, 1, 1), 64);
    EXPECT_EQ(drawer->loadFont("MarsNeedsCunnilingus.ttf", 48), 0);
    EXPECT_EQ(drawer->loadShader("a.vert", "a.frag"), 0u);
    // From here to endFrame each call only has to return; there is no window to inspect.
    drawer->beginFrame();
    drawer->setBlendMode(Additive);
    drawer->drawRect(0, 0, 10, 10, 1, 2, 3, 4);
    drawer->drawLine(0, 0, 10, 10, 1, 1, 1, 1);
    drawer->drawText("hello", 0, 0, 0, 960, 1, 1, 1, 1, 1);
    drawer->drawPolygon(drawer->createPolygon(nullptr, 0), 0, 0, 0, 1, 1, 1, 1, 1, 1);
    drawer->bindRenderTarget();
    drawer->unbindRenderTarget();
    drawer->setViewport(0, 0, 10, 10);
    drawer->useShader(1, 1);
    drawer->endFrame();
    std::unique_ptr<unsigned char[]> frame(drawer->grabFrame());
    // A frame is still handed out and owned by the caller, and its first byte is black.
    EXPECT_EQ(frame[0], 0);
}

} // namespace
