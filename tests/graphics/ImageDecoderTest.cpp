// Decoding the built-in pictures and odd PNG blocks from memory.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "graphics/BuiltinImages.h"
#include "graphics/ImageDecoder.h"

namespace {

// Frees the decoded pixels at the end of the scope. The raw pointer in image stays set beside the
// owning one, so tests can compare it with null; it must not be deleted as well.
struct Owned {
    explicit Owned(DecodedImage image) : image(image), pixels(image.pixels) {}
    DecodedImage image;
    std::unique_ptr<unsigned char[]> pixels;
    const unsigned char* at(int x, int y) const { return pixels.get() + (std::size_t(y) * image.width + x) * 4; }
};

// The decoder is a temporary that is gone when this returns, so the pixels must not depend on its
// lifetime.
Owned decode(BuiltinImages::Block block) { return Owned(ImageDecoder().decode(block.data, block.size)); }

std::vector<unsigned char> fixture(const std::string& name) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector.
    std::ifstream in(std::string(TINDLEBAY_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST(BuiltinImages, EveryPictureDecodesAtItsSize) {
    for (int i = 0; i < BuiltinImages::glyphCount; ++i) {
        const Owned glyph = decode(BuiltinImages::glyph(i));
        // Fatal, because the size checks say little about a picture that did not decode.
        ASSERT_NE(glyph.image.pixels, nullptr) << "glyph " << i;
        EXPECT_EQ(glyph.image.width, 64) << "glyph " << i;
        EXPECT_EQ(glyph.image.height, 64) << "glyph " << i;
    }
    // The indices just outside either end of the range must give a null block instead of reading
    // past the table.
    EXPECT_EQ(BuiltinImages::glyph(-1).data, nullptr);
    EXPECT_EQ(BuiltinImages::glyph(BuiltinImages::glyphCount).data, nullptr);

    const Owned title = decode(BuiltinImages::title());
    EXPECT_EQ(title.image.width, 1024);
    EXPECT_EQ(title.image.height, 720);
    const Owned background = decode(BuiltinImages::background());
    EXPECT_EQ(background.image.width, 1024);
    EXPECT_EQ(background.image.height, 1024);
}

TEST(BuiltinImages, GlyphsAreWhiteInkOnTransparency) {
    for (int i = 0; i < BuiltinImages::glyphCount; ++i) {
        const Owned glyph = decode(BuiltinImages::glyph(i));
        int ink = 0, clear = 0;
        for (int p = 0; p < 64 * 64; ++p) {
            const unsigned char* px = glyph.pixels.get() + p * 4;
            // Only pixels more than half opaque count as ink, and their channels must average at
            // least 250. Alpha from 1 to 128 is taken as a soft edge and counted on neither side.
            if (px[3] > 128) {
                ++ink;
                EXPECT_GE(px[0] + px[1] + px[2], 3 * 250) << "glyph " << i << " pixel " << p;
            } else if (px[3] == 0) {
                ++clear;
            }
        }
        EXPECT_GT(ink, 15) << "glyph " << i << " has no ink";
        // More than 2048 of the 4096 pixels must be fully clear.
        EXPECT_GT(clear, 64 * 64 / 2) << "glyph " << i << " is not mostly transparent";
    }
}

TEST(BuiltinImages, LineIsTheSoftStripe) {
    const Owned line = decode(BuiltinImages::line());
    ASSERT_EQ(line.image.width, 8);
    ASSERT_EQ(line.image.height, 8);
    // Alpha depends on x alone: each row holds the same mirrored profile, opaque in the two middle
    // columns.
    const int alpha[8] = {2, 33, 192, 255, 255, 192, 33, 2};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const unsigned char* px = line.at(x, y);
            // The AND of three bytes is 255 only when each of them is 255, so one check covers all
            // three channels.
            EXPECT_EQ(px[0] & px[1] & px[2], 255);
            EXPECT_EQ(px[3], alpha[x]) << x << "," << y;
        }
}

TEST(BuiltinImages, BackgroundIsDarkAndOpaqueAndTitleMostlyTransparent) {
    // The backdrop is added over the whole screen at half strength: it must stay nearly black.
    const Owned background = decode(BuiltinImages::background());
    // The sum reaches at most 765 * 1048576, about 802 million, which fits even a 32-bit long.
    long sum = 0;
    for (int p = 0; p < 1024 * 1024; ++p) {
        const unsigned char* px = background.pixels.get() + p * 4;
        // Fatal, so that a wrong alpha stops at the first pixel instead of reporting up to a
        // million failures.
        ASSERT_EQ(px[3], 255) << "a 24-bit picture decodes opaque";
        sum += px[0] + px[1] + px[2];
    }
    // The mean over all pixels and channels, rounded down, must stay below 40 of 255.
    EXPECT_LT(sum / (1024 * 1024 * 3), 40);

    const Owned title = decode(BuiltinImages::title());
    int transparent = 0;
    for (int p = 0; p < 1024 * 720; ++p)
        transparent += title.pixels[p * 4 + 3] == 0;
    // More than 552960 of the 737280 pixels must be fully transparent, but not all of them, or the
    // title would be invisible.
    EXPECT_GT(transparent, 1024 * 720 * 3 / 4);
    EXPECT_LT(transparent, 1024 * 720);
}

TEST(ImageDecoder, ThreeBytePixelsAreReadAtTheSurfacePitch) {
    // 3 x 2 RGB: 9 bytes a row, which SDL pads to 12.
    const std::vector<unsigned char> png = fixture("rgb-3x2.png");
    const Owned image(ImageDecoder().decode(png.data(), png.size()));
    ASSERT_NE(image.image.pixels, nullptr);
    ASSERT_EQ(image.image.width, 3);
    ASSERT_EQ(image.image.height, 2);
    // Each pixel gains an alpha of 255. The second row tests the pitch: reading it from byte 9
    // instead of byte 12 would start in the padding and shift its colours.
    const unsigned char expected[] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                                      100, 110, 120, 255, 130, 140, 150, 255, 160, 170, 180, 255};
    EXPECT_EQ(std::vector<unsigned char>(image.pixels.get(), image.pixels.get() + 24),
              std::vector<unsigned char>(std::begin(expected), std::end(expected)));
}

TEST(ImageDecoder, UndecodableBlocksGiveNoPixels) {
    const unsigned char garbage[] = "this is not a picture at all";
    // The PNG signature and its header chunk take 8 + 25 = 33 bytes, so 40 bytes state a size but
    // hold no picture data.
    const std::vector<unsigned char> truncated(BuiltinImages::title().data, BuiltinImages::title().data + 40);
    const std::vector<unsigned char> palette = fixture("palette-4x4.png");
    // A null pointer with a nonzero count and a valid pointer with a zero count are separate
    // cases, so the decoder has to check both arguments.
    const struct {
        const char* name;
        const unsigned char* bytes;
        std::size_t count;
    } cases[] = {
        {"garbage", garbage, sizeof garbage},
        {"truncated PNG", truncated.data(), truncated.size()},
        {"one-byte palette pixels", palette.data(), palette.size()},
        {"null", nullptr, 100},
        {"empty", garbage, 0},
    };
    for (const auto& c : cases) {
        const DecodedImage image = ImageDecoder().decode(c.bytes, c.count);
        EXPECT_EQ(image.pixels, nullptr) << c.name;
        // A refused block must report a size of zero as well, so a caller never sees dimensions
        // without pixels.
        EXPECT_EQ(image.width, 0) << c.name;
        EXPECT_EQ(image.height, 0) << c.name;
        // Deleting null does nothing; this frees the buffer if a case decodes against expectation.
        delete[] image.pixels;
    }
}

} // namespace
