// Pixels drawn on a real GL context (Xvfb with Mesa), read back with grabFrame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "graphics/BuiltinImages.h"
#include "graphics/ImageDecoder.h"
#include "graphics/OpenGLFont.h"
#include "graphics/TextLayout.h"

namespace {

using GlTest::Frame;
using GlTest::Rgb;
using GlTest::solidImage;

// Draws through one shared OpenGLDrawer and checks the result by reading pixels back. SetUp
// fetches and resets the drawer, a test draws, and grab() copies the picture into a Frame whose
// coordinates start at the top left of 1280 x 720. The drawer outlives a test, so TearDown gives
// back the texture padding switch, and newly issued handles are compared with one another rather
// than with fixed numbers.
class Drawing : public testing::Test {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so the tests can use drawer without a
    // null check.
    void SetUp() override {
        drawer = GlTest::sharedDrawer();
        if (drawer == nullptr)
            GTEST_SKIP() << "no display";
        GlTest::resetDrawer(*drawer);
        padsTextures = drawer->powerOfTwoTextures();
    }
    // TearDown runs even after SetUp has skipped, so drawer can still be null here.
    void TearDown() override {
        if (drawer != nullptr)
            drawer->setPowerOfTwoTextures(padsTextures);
    }
    Frame grab() { return Frame(*drawer, 1280, 720); }

    OpenGLDrawer* drawer = nullptr;
    bool padsTextures = false;  // what the driver asked for, given back after each test
};

// The channels are compared one by one, so a tolerance of 0 asks for exactly the expected colour.
void expectNear(Rgb actual, Rgb expected, int tolerance, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// A rectangle includes its start but not its end: x 100 with width 200 fills columns 100 to 299,
// and y 50 with height 100 fills rows 50 to 149. The gradient is 256 rows high, so blue rises by
// about one level a row: the middle of row 228 is 128.5 rows below 100 and comes out near 128.
TEST_F(Drawing, RectanglesFillExactlyTheirAreaAndGradientsRunTopToBottom) {
    drawer->drawRect(100, 50, 200, 100, 200, 100, 50, 255);
    drawer->drawGradientRect(400, 100, 100, 256, 0, 0, 0, 255, 0, 0, 255, 255);
    const Frame frame = grab();
    expectNear(frame.at(100, 50), {200, 100, 50}, 1, "rect top left");
    expectNear(frame.at(299, 149), {200, 100, 50}, 1, "rect bottom right");
    expectNear(frame.at(300, 100), {0, 0, 0}, 0, "right of rect");
    expectNear(frame.at(150, 150), {0, 0, 0}, 0, "below rect");
    EXPECT_LT(frame.at(450, 101).b, 8);
    EXPECT_NEAR(frame.at(450, 228).b, 128, 3);
    EXPECT_GT(frame.at(450, 354).b, 248);
}

// The expected greys follow from alpha 128 / 255, about 0.502. Normal: 200 x 0.502 + 128 x 0.498 =
// 164. Additive: 128 + 200 x 0.502 = 228. Subtractive: 200 x 128 / 255 - 128 x 0.502 = 100 - 64 =
// 36.
TEST_F(Drawing, BlendModes) {
    const struct {
        const char* name;
        int mode;
        int expected;
    } cases[] = {
        // grey 128 below, grey 200 at alpha 128 drawn over it
        {"Normal mixes by alpha", Normal, 164},
        {"Additive adds alpha times colour", Additive, 228},
        {"Subtractive: source times destination minus destination times alpha", Subtractive, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlTest::resetDrawer(*drawer);
        drawer->drawRect(0, 0, 100, 100, 128, 128, 128, 255);
        // The mode changes after the grey base is down. Drawn subtractively over black, the base
        // itself would stay black, because its colour is multiplied by what lies below.
        drawer->setBlendMode(c.mode);
        drawer->drawRect(0, 0, 100, 100, 200, 200, 200, 128);
        drawer->setBlendMode(Normal);
        expectNear(grab().at(50, 50), {c.expected, c.expected, c.expected}, 3, c.name);
    }

    // A value that is no mode leaves the current one in force.
    GlTest::resetDrawer(*drawer);
    drawer->drawRect(0, 0, 100, 100, 128, 128, 128, 255);
    drawer->setBlendMode(Additive);
    // Additive gives 228 and Normal 164, so the result shows that 7 neither changed the mode nor
    // put it back to Normal.
    drawer->setBlendMode(7);
    drawer->drawRect(0, 0, 100, 100, 200, 200, 200, 128);
    expectNear(grab().at(50, 50), {228, 228, 228}, 3, "after setBlendMode(7)");
}

// The padded 3 x 3 image fills three quarters of its 4 x 4 texture each way, hence maxU and maxV
// of 0.75, while width stays the image's own 3. At scale 40 it must cover 3 x 40 = 120 units,
// pixels 100 to 219; sizing it by the texture would give 160 and let the white padding show.
TEST_F(Drawing, OddSizedTexturesShowOnlyTheImagePaddedOrNot) {
    // Mesa takes any size, so the title's 1024 x 720 goes up as it is.
    EXPECT_FALSE(drawer->powerOfTwoTextures());
    const std::uint32_t title = drawer->createTexture(solidImage(1024, 720, 1, 2, 3, 4), 1024, 720);
    ASSERT_NE(drawer->textureInfo(title), nullptr);
    EXPECT_FLOAT_EQ(drawer->textureInfo(title)->maxV, 1.0f);
    drawer->deleteTexture(title);

    // 3 x 3 red, as it is or as a 4 x 4 texture whose padding is white (copies of the alpha byte).
    for (const bool pad : {false, true}) {
        const std::string mode = pad ? "padded " : "unpadded ";
        GlTest::resetDrawer(*drawer);
        // The switch has to be set before createTexture, because padding is settled when the
        // texture is made.
        drawer->setPowerOfTwoTextures(pad);
        // Linear filtering could mix white padding into the red at the right and bottom edges;
        // with nearest filtering the check can demand exact red.
        drawer->setLinearFiltering(false);
        const std::uint32_t red = drawer->createTexture(solidImage(3, 3, 255, 0, 0, 255), 3, 3);
        ASSERT_NE(red, 0u);
        const TextureInfo* info = drawer->textureInfo(red);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->width, 3);
        EXPECT_FLOAT_EQ(info->maxU, pad ? 0.75f : 1.0f);
        EXPECT_FLOAT_EQ(info->maxV, pad ? 0.75f : 1.0f);

        drawer->drawImage(red, 100, 100, 40, 40, 1, 1, 1, 1);
        const Frame frame = grab();
        // Steps of 7 from 100 end at 219, so the image's last row and column are sampled too.
        for (int y = 100; y < 220; y += 7)
            for (int x = 100; x < 220; x += 7)
                expectNear(frame.at(x, y), {255, 0, 0}, 0, mode + std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(frame.litPixels(220, 100, 300, 220), 0) << mode << "nothing right of the 120-unit image";
        EXPECT_EQ(frame.litPixels(100, 220, 220, 300), 0) << mode << "nothing below it";
        drawer->deleteTexture(red);
    }
}

// 1024 is already a power of two and keeps maxU at 1, while 720 is padded to 1024, so maxV is
// about 0.703. As an example of the handles, if title is 5 then next is 6; once 6 is deleted it is
// issued again, and deleting 5 while 6 is alive makes the following texture 7.
TEST_F(Drawing, TexturePaddingAndHandleIssue) {
    drawer->setPowerOfTwoTextures(true);
    const std::uint32_t title = drawer->createTexture(solidImage(1024, 720, 1, 2, 3, 4), 1024, 720);
    const TextureInfo* info = drawer->textureInfo(title);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->height, 720);
    EXPECT_FLOAT_EQ(info->maxU, 1.0f);
    EXPECT_FLOAT_EQ(info->maxV, 720.0f / 1024.0f);

    // The last handle issued is reused when it was deleted; older ones never are.
    const std::uint32_t next = drawer->createTexture(solidImage(2, 2, 0, 0, 0, 0), 2, 2);
    EXPECT_EQ(next, title + 1);
    drawer->deleteTexture(next);
    // Deleting the same handle twice must not take the numbering back two steps, or the following
    // texture would get the handle that title still holds.
    drawer->deleteTexture(next);
    EXPECT_EQ(drawer->createTexture(solidImage(2, 2, 0, 0, 0, 0), 2, 2), next);
    drawer->deleteTexture(title);
    EXPECT_EQ(drawer->createTexture(solidImage(2, 2, 0, 0, 0, 0), 2, 2), next + 1);
    EXPECT_EQ(drawer->textureInfo(title), nullptr);

    // Handle 0 stands for failure and names no texture. Null pixels give it, and so does the
    // result of a failed decode passed straight on.
    EXPECT_EQ(drawer->createTexture(nullptr, 4, 4), 0u);
    const DecodedImage failed = ImageDecoder().decode(nullptr, 0);
    EXPECT_EQ(drawer->createTexture(failed.pixels, unsigned(failed.width), unsigned(failed.height)), 0u);
    EXPECT_EQ(drawer->textureInfo(0), nullptr);
    EXPECT_NE(drawer->textureInfo(drawer->renderTargetTexture()), nullptr);
    EXPECT_NE(drawer->textureInfo(OpenGLDrawer::lineTextureHandle()), nullptr);
}

// The rotation centre (1, 0.5) is in image pixels, the middle of the 2 x 1 picture. At scale 50 it
// lies at (350, 125) on the screen, so the turned image keeps its place between x 300 and 399.
TEST_F(Drawing, ImagePartsAndRotation) {
    // 2 x 1: red on the left, blue on the right; nearest filtering keeps the halves crisp.
    drawer->setLinearFiltering(false);
    // A pixel is four bytes: red, green, blue and alpha. Bytes 4 to 7 are the right pixel, so
    // clearing byte 4 and setting byte 6 turns it from red to blue.
    unsigned char* pixels = solidImage(2, 1, 255, 0, 0, 255);
    pixels[4] = 0;
    pixels[6] = 255;
    const std::uint32_t halves = drawer->createTexture(pixels, 2, 1);

    // The part starts at u 0.5 and is 0.5 wide, which is one of the two pixels. At scale 50 it is
    // therefore 50 units wide and fills x 100 to 149, blue from end to end.
    drawer->drawImagePart(halves, 100, 100, 0.5f, 0, 0.5f, 1, 50, 50, 1, 1, 1, 1);
    // Half a turn about the image's centre swaps the halves in place.
    drawer->drawImageRotated(halves, 300, 100, 180, 1, 0.5f, 50, 50, 1, 1, 1, 1);
    drawer->drawImageRotated(halves, 500, 100, 0, 0, 0, 50, 50, 1, 1, 1, 1);
    const Frame frame = grab();
    expectNear(frame.at(110, 125), {0, 0, 255}, 0, "part: right half only");
    expectNear(frame.at(140, 125), {0, 0, 255}, 0, "part: right half only");
    EXPECT_EQ(frame.litPixels(151, 100, 200, 150), 0) << "part is half as wide";
    expectNear(frame.at(325, 125), {0, 0, 255}, 0, "rotated: blue on the left");
    expectNear(frame.at(375, 125), {255, 0, 0}, 0, "rotated: red on the right");
    expectNear(frame.at(525, 125), {255, 0, 0}, 0, "angle 0 is drawImage");
    expectNear(frame.at(575, 125), {0, 0, 255}, 0, "angle 0 is drawImage");
    drawer->deleteTexture(halves);
}

// Scaled by 2 and moved to (200, 200), the triangle has corners (200, 200), (400, 200) and (200,
// 400), and its long side runs where x + y = 600. So (220, 220) lies inside and (390, 390)
// outside.
TEST_F(Drawing, PolygonsFillTheirShapeAndBadOnesDrawNothing) {
    const std::uint32_t white = drawer->createTexture(solidImage(4, 4, 255, 255, 255, 255), 4, 4);
    const float triangle[] = {0, 0, 100, 0, 0, 100};
    const int shape = drawer->createPolygon(triangle, 3);
    const float two[] = {0, 0, 100, 100};
    const int tooFew = drawer->createPolygon(two, 2);
    EXPECT_EQ(tooFew, shape + 1) << "indices follow the calls, even for an empty polygon";
    ASSERT_NE(drawer->polygon(shape), nullptr);
    EXPECT_EQ(drawer->polygon(shape)->count, 4);

    drawer->drawPolygon(shape, white, 200, 200, 2, 2, 1, 1, 1, 1);
    // The four bad calls share the spot (600, 200), away from the good triangle, so one dark area
    // answers for them: too few points, an index past the end, a negative index and texture 0.
    drawer->drawPolygon(tooFew, white, 600, 200, 1, 1, 1, 1, 1, 1);
    drawer->drawPolygon(shape + 50, white, 600, 200, 1, 1, 1, 1, 1, 1);
    drawer->drawPolygon(-1, white, 600, 200, 1, 1, 1, 1, 1, 1);
    drawer->drawPolygon(shape, 0, 600, 200, 1, 1, 1, 1, 1, 1);
    const Frame frame = grab();
    expectNear(frame.at(220, 220), {255, 255, 255}, 0, "inside the scaled triangle");
    expectNear(frame.at(390, 390), {0, 0, 0}, 0, "beyond the hypotenuse");
    EXPECT_EQ(frame.litPixels(600, 200, 800, 400), 0);
    drawer->deleteTexture(white);
}

// The eight units are rows 296 to 303, four on either side of y 300, which is the border between
// rows 299 and 300. Along the line the end is left out: columns 100 to 299 are lit. Two equal end
// points give no direction to widen the line across.
TEST_F(Drawing, LinesAreEightUnitsWideWithSoftEdges) {
    drawer->drawLine(100, 300, 300, 300, 1, 1, 1, 1);
    drawer->drawLine(500, 500, 500, 500, 1, 1, 1, 1);
    const Frame frame = grab();
    // Across the line the alpha profile of the line picture shows up row by row.
    const int profile[] = {0, 2, 33, 192, 255, 255, 192, 33, 2, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(frame.at(200, 295 + i).r, profile[i], 3) << "row " << 295 + i;
    EXPECT_EQ(frame.at(99, 300).r, 0) << "before the start";
    EXPECT_EQ(frame.at(300, 300).r, 0) << "after the end";
    EXPECT_EQ(frame.litPixels(490, 490, 510, 510, 0), 0) << "a zero-length line draws nothing";
}

// At size 32 the cells of "__ _" start at x 100, 132, 164 and 196, and the space leaves 164 to 195
// dark. Scale 0.5 makes cells of 16, so "_ _" is lit from 100 to 115 and from 132 to 147. Its wrap
// width is 1, which would push the last underscore to another row if font 0 wrapped.
TEST_F(Drawing, BuiltinTextAdvancesOneGlyphSizePerCharacter) {
    // The underscore keeps its default texture (opaque white), so it draws as a block.
    drawer->drawBuiltinText("__ _", 100, 100, 32, 1, 1, 1, 1);
    // Font 0 is the built-in font at 32 x scale, whatever the wrap width.
    drawer->drawText("_ _", 0, 100, 200, 1, 0.5f, 1, 1, 1, 1);
    const Frame frame = grab();
    const struct {
        int x;
        bool lit;
    } row1[] = {{100, true}, {163, true}, {164, false}, {195, false}, {196, true}, {227, true}, {228, false}},
      row2[] = {{100, true}, {115, true}, {116, false}, {131, false}, {132, true}, {147, true}, {148, false}};
    for (const auto& c : row1)
        EXPECT_EQ(frame.at(c.x, 116).r > 128, c.lit) << "size 32, x " << c.x;
    for (const auto& c : row2)
        EXPECT_EQ(frame.at(c.x, 208).r > 128, c.lit) << "size 16, x " << c.x;
}

// The text starts at x 100 with a wrap width of 300, so it must break before x 400 and go on one
// lineHeight lower. The area that must stay empty begins at 420, 20 units past that edge.
TEST_F(Drawing, TrueTypeTextWrapsAtTheWrapWidth) {
    const int font = drawer->loadFont("MarsNeedsCunnilingus.ttf", 48);
    ASSERT_GE(font, 1);
    const OpenGLFont* loaded = drawer->font(font);
    ASSERT_NE(loaded, nullptr);
    EXPECT_GT(loaded->lineHeight(), 48);
    EXPECT_EQ(loaded->glyphs().size(), 81u);
    // A power of two has a single bit set, so n & (n - 1) is 0, as in 1024 & 1023.
    EXPECT_EQ(loaded->atlasSize() & (loaded->atlasSize() - 1), 0u);

    const int lineHeight = int(loaded->lineHeight());
    drawer->drawText("Two words wrap here", font, 100, 100, 300, 1, 0, 0.55f, 0, 1);
    const Frame frame = grab();
    EXPECT_GT(frame.litPixels(100, 100, 400, 100 + lineHeight), 200) << "first line";
    EXPECT_GT(frame.litPixels(100, 100 + lineHeight, 400, 100 + 2 * lineHeight), 200) << "second line";
    EXPECT_EQ(frame.litPixels(420, 90, 1280, 400), 0) << "nothing past the wrap width";
}

// Glyph i sits in column i % 11 and row i / 11, where the integer division comes before the
// conversion to float. The last glyph, 80, is therefore in column 3 of row 7. The order is that of
// TextLayout::glyphCharacters, so an index into one is an index into the other.
TEST_F(Drawing, FontAtlasHoldsElevenGlyphsARowInCellsOfTheWidestAdvance) {
    const int font = drawer->loadFont("MarsNeedsCunnilingus.ttf", 48);
    ASSERT_GE(font, 1);
    const OpenGLFont* loaded = drawer->font(font);
    ASSERT_NE(loaded, nullptr);
    const std::vector<Glyph>& glyphs = loaded->glyphs();
    ASSERT_EQ(glyphs.size(), 81u);
    float widest = 0;
    for (const Glyph& glyph : glyphs)
        widest = std::max(widest, glyph.advance);
    // Columns 0 to 10, each the widest advance plus one pixel; rows lineHeight + 4 apart.
    const float column = widest + 1;
    const float row = loaded->lineHeight() + 4;
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(glyphs[i].character, TextLayout::glyphCharacters[i]) << i;
        EXPECT_EQ(glyphs[i].atlasX, float(i % 11) * column) << "glyph " << i;
        EXPECT_EQ(glyphs[i].atlasY, float(i / 11) * row) << "glyph " << i;
    }
}

// The two failures differ: nowhere.ttf is not found at all, while broken.ttf is found below
// XDG_DATA_HOME but cannot be loaded as a font. The captured output must hold exactly one line for
// each, in call order.
TEST_F(Drawing, MissingOrDamagedFontGivesHandleZeroAndItsLine) {
    const std::filesystem::path fonts = std::filesystem::path(TINDLEBAY_BUILD_DIR) / "test-fonts";
    std::filesystem::create_directories(fonts / "fonts");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before loadFont looks for it.
    std::ofstream(fonts / "fonts" / "broken.ttf") << "not a font";
    setenv("XDG_DATA_HOME", fonts.c_str(), 1);

    testing::internal::CaptureStdout();
    const int missing = drawer->loadFont("nowhere.ttf", 48);
    const int damaged = drawer->loadFont("broken.ttf", 48);
    const std::string out = testing::internal::GetCapturedStdout();
    // The variable is removed again so that later font searches do not look in this folder.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(out, "OpenGLFont: Could not find font: nowhere.ttf\nOpenGLFont: Could not load font: broken.ttf\n");

    // Handle 0 still shows the text, in the built-in glyphs.
    drawer->drawText("_", missing, 100, 100, 960, 1, 1, 1, 1, 1);
    EXPECT_GT(grab().at(116, 116).r, 128);
}

// The calls share one frame, and a single lit pixel anywhere fails the test. Font handles 42 and
// -3 draw nothing, unlike 0, which falls back to the built-in glyphs; the last call passes
// characters that show nothing in the built-in font.
TEST_F(Drawing, HandlesThatNameNothingDrawNothing) {
    const std::function<void()> draws[] = {
        [&] { drawer->drawImage(0, 0, 0, 10, 10, 1, 1, 1, 1); },
        [&] { drawer->drawImage(99999, 0, 0, 10, 10, 1, 1, 1, 1); },
        [&] { drawer->drawImageRotated(99999, 0, 0, 30, 0, 0, 10, 10, 1, 1, 1, 1); },
        [&] { drawer->drawImagePart(99999, 0, 0, 0, 0, 1, 1, 10, 10, 1, 1, 1, 1); },
        [&] { drawer->drawText("hello", 42, 0, 0, 960, 1, 1, 1, 1, 1); },
        [&] { drawer->drawText("hello", -3, 0, 0, 960, 1, 1, 1, 1, 1); },
        [&] { drawer->drawPolygon(12345, 0, 0, 0, 1, 1, 1, 1, 1, 1); },
        [&] { drawer->drawBuiltinText(" \t\n\"#", 0, 0, 32, 1, 1, 1, 1); },
    };
    for (const auto& draw : draws)
        draw();
    drawer->deleteTexture(99999);
    EXPECT_EQ(grab().litPixels(0, 0, 1280, 720, 0), 0);
}

// OpenGL counts texture rows from the bottom, so a target drawn back without turning it over would
// put the red band at rows 620 to 719 and leave (640, 10) black.
TEST_F(Drawing, RenderTargetComesBackUpright) {
    drawer->bindRenderTarget();
    drawer->beginFrame();
    drawer->drawRect(0, 0, 1280, 100, 255, 0, 0, 255);
    drawer->unbindRenderTarget();
    drawer->beginFrame();
    drawer->drawImage(drawer->renderTargetTexture(), 0, 0, 1, 1, 1, 1, 1, 1);
    const Frame frame = grab();
    expectNear(frame.at(640, 10), {255, 0, 0}, 1, "the rectangle stays at the top");
    expectNear(frame.at(640, 600), {0, 0, 0}, 1, "the bottom stays empty");
}

// The green square's own (5, 5) is found at (640 + 5, 360 + 5), so the sub-viewport measures from
// its top left corner and keeps one unit to a pixel. Squeezing 1280 units into its 320 pixels
// would end the square at x 642.5, short of the sampled point.
TEST_F(Drawing, SubViewportHasItsOwnOrigin) {
    drawer->setViewport(640, 360, 320, 180);
    drawer->drawRect(0, 0, 10, 10, 0, 255, 0, 255);
    drawer->resetViewport();
    drawer->drawRect(0, 0, 10, 10, 0, 0, 255, 255);
    const Frame frame = grab();
    expectNear(frame.at(645, 365), {0, 255, 0}, 0, "sub-viewport origin");
    expectNear(frame.at(5, 5), {0, 0, 255}, 0, "full viewport origin");
    EXPECT_EQ(drawer->viewportWidth(), 1280);
    EXPECT_EQ(drawer->viewportHeight(), 720);
}

// If beginFrame kept the offset, the second square would land at (200, 100) again and (5, 5) would
// be black.
TEST_F(Drawing, TranslateMovesDrawingUntilTheNextFrame) {
    drawer->translate(200, 100);
    drawer->drawRect(0, 0, 10, 10, 255, 255, 255, 255);
    EXPECT_EQ(grab().at(205, 105).r, 255);
    drawer->beginFrame();
    drawer->drawRect(0, 0, 10, 10, 255, 255, 255, 255);
    EXPECT_EQ(grab().at(5, 5).r, 255);
}

// canSupport prints a line for the two features it knows and none for 7, which the exact
// comparison of the output shows. A driver without shader objects ends the test after that. The
// program puts shaderParam into red, so 0.5 over a white texture gives 0.5 x 255, about 128.
TEST_F(Drawing, ShaderProgramsAndFeatures) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(drawer->canSupport(FrameBuffer));
    const bool shaders = drawer->canSupport(Shaders);
    EXPECT_FALSE(drawer->canSupport(7));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("canSupport(FrameBuffer) => 1\ncanSupport(Shaders) => ") + (shaders ? "1" : "0") + "\n");
    if (!shaders)
        GTEST_SKIP() << "driver without shader objects";

    const std::filesystem::path folder = std::filesystem::path(TINDLEBAY_BUILD_DIR) / "test-shaders";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tint.vert") << "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; "
                                           "gl_Position = ftransform(); }\n";
    // The fragment program ignores the drawing colour, so the green of a rectangle cannot come
    // through it; with no texture bound, what it samples is black.
    std::ofstream(folder / "tint.frag") << "uniform sampler2D base; uniform float shaderParam;\n"
                                           "void main() { gl_FragColor = vec4(shaderParam, 0.0, 0.0, 1.0)"
                                           " * texture2D(base, gl_TexCoord[0].st); }\n";
    const std::uint32_t white = drawer->createTexture(solidImage(4, 4, 255, 255, 255, 255), 4, 4);
    testing::internal::CaptureStdout();
    const std::uint32_t program = drawer->loadShader((folder / "tint.vert").string(), (folder / "tint.frag").string());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(program, 0u);
    // rfind with position 0 accepts a match at the very start and nowhere else, so the driver's
    // own log text may follow the heading.
    EXPECT_EQ(log.rfind("OpenGLDrawer Shader InfoLog:\n----------------------------\n", 0), 0u) << log;

    drawer->useShader(program, 0.5f);
    drawer->drawImage(white, 0, 0, 10, 10, 1, 1, 1, 1);
    // A rectangle binds no texture for the caller's program to read (the fixed
    // pipeline draws rectangles through a white texel, which the program must not see).
    drawer->drawRect(200, 0, 40, 40, 0, 255, 0, 255);
    drawer->useShader(0, 0);
    drawer->drawImage(white, 100, 0, 10, 10, 1, 1, 1, 1);
    drawer->drawRect(300, 0, 40, 40, 0, 255, 0, 255);
    const Frame frame = grab();
    expectNear(frame.at(20, 20), {128, 0, 0}, 2, "through the program");
    expectNear(frame.at(120, 20), {255, 255, 255}, 0, "fixed function again");
    expectNear(frame.at(220, 20), {0, 0, 0}, 0, "a rectangle under the program samples no texture");
    expectNear(frame.at(320, 20), {0, 255, 0}, 0, "a rectangle in the fixed pipeline");
    drawer->deleteTexture(white);
}

// The picture is saved as graphics-scene.png for looking at, and the checks are coarse: the file
// was written, and the two text areas have more than 1000 lit pixels each.
TEST_F(Drawing, SceneScreenshotForPeople) {
    ImageDecoder decoder;
    for (int i = 0; i < BuiltinImages::glyphCount; ++i) {
        const DecodedImage glyph = decoder.decode(BuiltinImages::glyph(i).data, BuiltinImages::glyph(i).size);
        drawer->setBuiltinGlyph(i, glyph.pixels, unsigned(glyph.width));
    }
    const DecodedImage title = decoder.decode(BuiltinImages::title().data, BuiltinImages::title().size);
    const DecodedImage backdrop = decoder.decode(BuiltinImages::background().data, BuiltinImages::background().size);
    const std::uint32_t titleTexture = drawer->createTexture(title.pixels, unsigned(title.width), unsigned(title.height));
    const std::uint32_t backdropTexture =
        drawer->createTexture(backdrop.pixels, unsigned(backdrop.width), unsigned(backdrop.height));
    const int font = drawer->loadFont("MarsNeedsCunnilingus.ttf", 48);

    drawer->drawRect(0, 0, 1280, 480, 0, 0, 0, 255);
    // The gradient reaches far below the screen, to y 1760. At the bottom edge it has run 240 of
    // its 1280 rows, so blue gets to about 48 there instead of 255.
    drawer->drawGradientRect(0, 480, 1280, 1280, 0, 0, 0, 255, 0, 0, 255, 255);
    drawer->drawImage(titleTexture, 640, 400, 0.5f, 0.5f, 1, 1, 1, 1);
    drawer->drawBuiltinText("BUILT-IN GLYPHS: 0123456789 .,+-!?:_", 40, 20, 32, 1, 1, 1, 1);
    drawer->drawLine(40, 70, 1240, 70, 1, 1, 0.3f, 1);
    drawer->drawLine(40, 700, 600, 420, 0.3f, 1, 1, 1);
    drawer->drawText("You are in a damp cave by the bay. A bass hums in the corner, and a duck "
                     "looks at you as if it knows the tune.\nYou are carrying:\na pad",
                     font, 160, 96, 960, 1, 0, 0.55f, 0, 1);
    // The backdrop comes last and is added, so it brightens the text and pictures already drawn
    // instead of covering them.
    drawer->setBlendMode(Additive);
    drawer->drawImage(backdropTexture, 0, 0, 1.25f, 1.25f, 1, 1, 1, 0.5f);
    drawer->setBlendMode(Normal);

    const Frame frame = grab();
    const std::filesystem::path artifacts = std::filesystem::path(TINDLEBAY_BUILD_DIR) / "artifacts";
    std::filesystem::create_directories(artifacts);
    EXPECT_TRUE(frame.savePng((artifacts / "graphics-scene.png").string()));
    EXPECT_GT(frame.litPixels(40, 20, 600, 52), 1000) << "built-in text";
    EXPECT_GT(frame.litPixels(160, 96, 1120, 300), 1000) << "TrueType text";
    drawer->deleteTexture(titleTexture);
    drawer->deleteTexture(backdropTexture);
}

// White times red is red in the first image. The unknown handle 424242 leaves no second texture in
// force, rather than keeping the red one, so the image at x 100 stays white.
TEST_F(Drawing, SecondTextureModulatesUntilEndFrame) {
    // Without a program the fixed pipeline multiplies unit 1 into the image.
    const std::uint32_t white = drawer->createTexture(solidImage(4, 4, 255, 255, 255, 255), 4, 4);
    const std::uint32_t red = drawer->createTexture(solidImage(4, 4, 255, 0, 0, 255), 4, 4);
    drawer->setSecondTexture(red);
    drawer->drawImage(white, 0, 0, 10, 10, 1, 1, 1, 1);
    drawer->setSecondTexture(424242);
    drawer->drawImage(white, 100, 0, 10, 10, 1, 1, 1, 1);
    const Frame frame = grab();
    expectNear(frame.at(20, 20), {255, 0, 0}, 0, "with the second texture");
    expectNear(frame.at(120, 20), {255, 255, 255}, 0, "a second texture that names nothing is skipped");

    // Red has to be set again, since the unknown handle switched it off; without this the white
    // image after endFrame would prove nothing.
    drawer->setSecondTexture(red);
    drawer->endFrame();
    drawer->beginFrame();
    drawer->drawImage(white, 0, 0, 10, 10, 1, 1, 1, 1);
    expectNear(grab().at(20, 20), {255, 255, 255}, 0, "endFrame switched it off");
    drawer->deleteTexture(white);
    drawer->deleteTexture(red);
}

} // namespace
