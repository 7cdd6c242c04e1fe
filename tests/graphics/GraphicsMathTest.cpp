// Arithmetic of the drawer that needs no window: letterboxing, padding, polygons.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/Polygon.h"
#include "graphics/TextureMath.h"
#include "graphics/Viewport.h"

namespace {

// A window size and the viewport expected for it, in window pixels.
struct LetterboxCase {
    float windowWidth, windowHeight;
    float x, y, width, height;
};

TEST(Letterbox, FitsTheVirtualScreenCentredWithBars) {
    // The smaller of the two scales wins and the rest is split evenly. For 1024 x 768 the scales
    // are 0.8 and 1.07, so the view is 1024 x 576 and the 192 rows left over give y = 96. For 2560
    // x 1080 they are 2 and 1.5, so the view is 1920 wide with 320 on each side.
    const LetterboxCase cases[] = {
        {1280, 720, 0, 0, 1280, 720},    // same shape: no bars
        {1024, 768, 0, 96, 1024, 576},   // taller: bars above and below
        {2560, 1080, 320, 0, 1920, 1080}, // wider: bars left and right
        {640, 360, 0, 0, 640, 360},
        {1920, 1200, 0, 60, 1920, 1080},
    };
    for (const LetterboxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " x " << c.windowHeight);
        const ViewRect view = letterboxViewport(1280, 720, c.windowWidth, c.windowHeight);
        EXPECT_FLOAT_EQ(view.x, c.x);
        EXPECT_FLOAT_EQ(view.y, c.y);
        EXPECT_FLOAT_EQ(view.width, c.width);
        EXPECT_FLOAT_EQ(view.height, c.height);
    }
}

TEST(Letterbox, EmptyWindowGivesAnEmptyViewportInsteadOfNaN) {
    const ViewRect view = letterboxViewport(1280, 720, 0, 0);
    // NaN compares unequal to everything, so these checks also catch a division of zero by zero.
    EXPECT_EQ(view.width, 0);
    EXPECT_EQ(view.height, 0);
}

TEST(TextureMath, PowersOfTwo) {
    EXPECT_FALSE(TextureMath::isPowerOfTwo(0));
    EXPECT_TRUE(TextureMath::isPowerOfTwo(1));
    EXPECT_TRUE(TextureMath::isPowerOfTwo(64));
    EXPECT_FALSE(TextureMath::isPowerOfTwo(720));
    // Zero goes up to 1, the smallest power of two, and a number that is already a power stays as
    // it is.
    EXPECT_EQ(TextureMath::nextPowerOfTwo(0), 1u);
    EXPECT_EQ(TextureMath::nextPowerOfTwo(3), 4u);
    EXPECT_EQ(TextureMath::nextPowerOfTwo(64), 64u);
    EXPECT_EQ(TextureMath::nextPowerOfTwo(720), 1024u);
}

TEST(TextureMath, PaddedRowsRepeatTheirLastByteAndTheLastRowRepeatsBelow) {
    // 3 x 1: the fourth pixel is four copies of the third pixel's alpha byte.
    const unsigned char row[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The padded image comes back as a new[] buffer that the caller must free. Width 3 grows to 4
    // and height 1 is already a power of two, which makes 16 bytes.
    std::unique_ptr<unsigned char[]> wide(TextureMath::padImage(row, 3, 1));
    EXPECT_EQ(std::vector<unsigned char>(wide.get(), wide.get() + 16),
              (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12, 12, 12}));

    // 2 x 3 becomes 2 x 4: row 3 is a copy of row 2.
    const unsigned char tall[] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
    std::unique_ptr<unsigned char[]> padded(TextureMath::padImage(tall, 2, 3));
    // A row is 2 * 4 = 8 bytes, so the added row 3 starts at byte 24 and must match source row 2
    // at bytes 16 to 23.
    EXPECT_EQ(std::vector<unsigned char>(padded.get() + 24, padded.get() + 32),
              std::vector<unsigned char>(tall + 16, tall + 24));
}

TEST(TextureMath, PaddedGlyphLeavesRowsBelowTransparent) {
    std::vector<unsigned char> glyph(3 * 3 * 4, 200);
    // A 3 x 3 glyph becomes 4 pixels wide, 16 bytes a row. Row 0 still repeats its last byte to
    // the right, but the added row 3 is zero, where padImage would copy the row above.
    std::unique_ptr<unsigned char[]> padded(TextureMath::padGlyph(glyph.data(), 3));
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(padded[x], 200) << "row 0 byte " << x;
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(padded[3 * 16 + x], 0) << "row 3 byte " << x;
}

TEST(Polygon, SquareGetsItsCentroidAndBoxCoordinates) {
    const float square[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const Polygon p = makePolygon(square, 4);
    // Entry 0 is the centroid and input point n is stored at n + 1, so four points give five
    // entries. Below, u[2] belongs to the point (1, 0) and v[3] to (1, 1).
    ASSERT_EQ(p.count, 5);
    EXPECT_FLOAT_EQ(p.x[0], 0.5f);
    EXPECT_FLOAT_EQ(p.y[0], 0.5f);
    EXPECT_FLOAT_EQ(p.u[0], 0.5f);
    EXPECT_FLOAT_EQ(p.v[0], 0.5f);
    EXPECT_FLOAT_EQ(p.u[2], 1.0f);
    EXPECT_FLOAT_EQ(p.v[3], 1.0f);
}

TEST(Polygon, BoxIsTheTruePointExtentWhereverThePointsLie) {
    // The first point has the largest x; the shape lies far from the origin.
    const float triangle[] = {20030, 5, 20000, 0, 20010, 10};
    // The box runs from 20000 to 20030 in x and from 0 to 10 in y. The first point gets u = 30 /
    // 30 = 1, the second u = 0, and the third v = 10 / 10 = 1.
    const Polygon p = makePolygon(triangle, 3);
    ASSERT_EQ(p.count, 4);
    EXPECT_FLOAT_EQ(p.u[1], 1.0f);
    EXPECT_FLOAT_EQ(p.u[2], 0.0f);
    EXPECT_FLOAT_EQ(p.v[3], 1.0f);
}

TEST(Polygon, TooFewOrFlatPointsNeverDivideByZero) {
    const float two[] = {0, 0, 5, 5};
    // Fewer than three points, a null array and a negative count each give an empty polygon with
    // count 0.
    EXPECT_EQ(makePolygon(two, 2).count, 0);
    EXPECT_EQ(makePolygon(nullptr, 4).count, 0);
    EXPECT_EQ(makePolygon(two, -1).count, 0);

    // All three points have y = 3, so the box has no height to divide by: v must be 0 for every
    // entry, the centroid included, while x still spans 0 to 9.
    const float flat[] = {0, 3, 5, 3, 9, 3};
    const Polygon p = makePolygon(flat, 3);
    ASSERT_EQ(p.count, 4);
    for (int k = 0; k < p.count; ++k) {
        EXPECT_FLOAT_EQ(p.v[k], 0.0f);
        EXPECT_GE(p.u[k], 0.0f);
        EXPECT_LE(p.u[k], 1.0f);
    }
}

} // namespace
