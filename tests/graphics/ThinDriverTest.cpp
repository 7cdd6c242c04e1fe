// A thin GL driver: entry points that GLEW cannot resolve, hidden by
// hide_gl_entry_points.c, which this program links.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GlTestSupport.h"

namespace {

using GlTest::Frame;

// Each test picks the entry points to hide through openWithout, which must come before any use of
// the drawer.
class ThinDriver : public testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, so it has to cope
        // with a null drawer.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(GlTest::startVideo()) << SDL_GetError();
    }
    void TearDown() override {
        // The drawer goes first, so that its destructor runs before SDL is shut down.
        drawer.reset();
        SDL_Quit();
        unsetenv("TINDLEBAY_HIDE_GL");
    }
    // Opens the 1280 x 720 window on a driver without the named entry points (comma-separated);
    // returns what initialise printed.
    std::string openWithout(const char* names) {
        // Set before initialise, because the replaced lookup reads the variable each time GLEW
        // asks for a name.
        setenv("TINDLEBAY_HIDE_GL", names, 1);
        drawer = std::make_unique<OpenGLDrawer>(1280, 720);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(drawer->initialise(1280, 720, false, 0));
        return testing::internal::GetCapturedStdout();
    }
    // Draws an opaque grey square in normal mode, so the backdrop is the same for every mode, then
    // a half-transparent one in the mode under test, and reads the pixel in the middle of both.
    GlTest::Rgb centreAfterBlend(int mode) {
        drawer->setBlendMode(Normal);
        drawer->beginFrame();
        drawer->drawRect(0, 0, 100, 100, 128, 128, 128, 255);
        drawer->setBlendMode(mode);
        drawer->drawRect(0, 0, 100, 100, 200, 200, 200, 128);
        return Frame(*drawer, 1280, 720).at(50, 50);
    }

    std::unique_ptr<OpenGLDrawer> drawer;
};

// Kept with its newline, so it can be searched for in a longer log and also compared with a whole
// captured output.
const char* const noRenderTarget = "OpenGLDrawer: No framebuffer objects, so no render target.\n";

TEST_F(ThinDriver, NoFramebufferObjectsMeansNoRenderTarget) {
    const std::string log = openWithout("glGenFramebuffersEXT");
    EXPECT_NE(log.find(noRenderTarget), std::string::npos) << log;
    // The first and the last match are at the same place only if the line occurs once.
    EXPECT_EQ(log.find(noRenderTarget), log.rfind(noRenderTarget)) << "said once";

    EXPECT_EQ(drawer->renderTargetTexture(), 0u);
    // canSupport prints its answer, so the output is captured to check both the answer and the
    // line.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(drawer->canSupport(FrameBuffer));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "canSupport(FrameBuffer) => 0\n");

    // Binding does nothing: what is drawn lands in the window as usual.
    drawer->beginFrame();
    drawer->bindRenderTarget();
    // The bar stops at row 100, which leaves the rows from 150 down black unless the image drawn
    // at y 200 puts something there.
    drawer->drawRect(0, 0, 1280, 100, 255, 0, 0, 255);
    drawer->unbindRenderTarget();
    drawer->drawImage(drawer->renderTargetTexture(), 0, 200, 1, 1, 1, 1, 1, 1);
    const Frame frame(*drawer, 1280, 720);
    EXPECT_EQ(frame.at(640, 10).r, 255);
    EXPECT_EQ(frame.litPixels(0, 150, 1280, 720), 0) << "handle 0 draws nothing";

    // A new window size on the same driver: still no render target, still no crash.
    testing::internal::CaptureStdout();
    drawer->reinitialise(1280, 720);
    // Compared whole: the message comes again, once, and nothing else is printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), noRenderTarget);
    EXPECT_EQ(drawer->renderTargetTexture(), 0u);
}

// The counterpart of the test above: the same window without anything hidden has a target and no
// message.
TEST_F(ThinDriver, WithFramebufferObjectsTheRenderTargetIsThere) {
    const std::string log = openWithout("");
    EXPECT_EQ(log.find(noRenderTarget), std::string::npos) << log;
    EXPECT_NE(drawer->renderTargetTexture(), 0u);
}

TEST_F(ThinDriver, NoBlendEquationSetsTheBlendFunctionOnly) {
    openWithout("glBlendEquationEXT");
    // Grey 128 below, grey 200 at alpha 128 drawn over it.
    EXPECT_NEAR(centreAfterBlend(Normal).r, 164, 3);
    // Alpha 128 is about half, so the upper grey adds 200 x 128 / 255 = 100. Normal keeps 128 x
    // 127 / 255 = 64 of the backdrop and gives 164; additive keeps all 128 and gives 228.
    EXPECT_NEAR(centreAfterBlend(Additive).r, 228, 3);
    EXPECT_NEAR(centreAfterBlend(Subtractive).r, 164, 3) << "subtractive falls back to normal";
}

TEST_F(ThinDriver, ShaderPathsThatNameFoldersGiveEmptySources) {
    openWithout("");
    // A folder that exists, so the path is valid but there is no text to read from it.
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(OpenGLDrawer::readTextFile(folder), "");
    // Asked only now, since reading a file needs no shader support and is checked on every driver.
    if (!drawer->shadersAvailable())
        GTEST_SKIP() << "driver without shader objects";
    testing::internal::CaptureStdout();
    drawer->loadShader(folder, folder);
    const std::string log = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so the log must begin with
    // this line.
    EXPECT_EQ(log.rfind("OpenGLDrawer Shader InfoLog:\n", 0), 0u) << log;
    // Nothing is read back: the test only requires that drawing still runs after the empty shader
    // was loaded.
    drawer->beginFrame();
    drawer->drawRect(0, 0, 10, 10, 0, 255, 0, 255);
}

} // namespace
