// The pictures decoded ahead at start-up: the same pixels as decoding there and then,
// each prepared array handed out once, and any other block decoded on the spot.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "graphics/BuiltinImages.h"
#include "graphics/ImageDecoder.h"
#include "graphics/PreparedPictures.h"

namespace {

using Pixels = std::unique_ptr<unsigned char[]>;

// A picture whose decoding failed has null pixels and never compares equal here, not even to
// another failure, so two failed decodes cannot pass as a match.
bool samePicture(const DecodedImage& a, const DecodedImage& b) {
    // The pointers are tested first because memcmp must not be given null. The sizes must agree
    // before the byte count, four bytes a pixel, is worked out from one of them.
    return a.pixels && b.pixels && a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels, b.pixels, std::size_t(a.width) * std::size_t(a.height) * 4) == 0;
}

// Lists the blocks the first test goes through: the three single pictures and then every glyph, by
// index from 0 to glyphCount - 1.
std::vector<BuiltinImages::Block> preparedBlocks() {
    std::vector<BuiltinImages::Block> blocks{BuiltinImages::line(), BuiltinImages::background(),
                                             BuiltinImages::title()};
    for (int i = 0; i < BuiltinImages::glyphCount; ++i)
        blocks.push_back(BuiltinImages::glyph(i));
    return blocks;
}

TEST(PreparedPictures, EachBlockGivesItsOwnPixelsOnceThenDecodesAgain) {
    PreparedPictures::start();
    PreparedPictures::start();  // a second start changes nothing
    for (const BuiltinImages::Block& block : preparedBlocks()) {
        // The reference is decoded without going through PreparedPictures.
        const DecodedImage direct = ImageDecoder().decode(block.data, block.size);
        // Each array gets its owner at once and is freed at the end of the round, whether the
        // checks pass or fail.
        const Pixels directOwned(direct.pixels);
        const DecodedImage first = PreparedPictures::take(block.data, block.size);
        const Pixels firstOwned(first.pixels);
        // The first array is still held at this point, so the allocator cannot reuse its address
        // and the inequality below really means two arrays.
        const DecodedImage second = PreparedPictures::take(block.data, block.size);
        const Pixels secondOwned(second.pixels);
        EXPECT_TRUE(samePicture(first, direct)) << "block of " << block.size << " bytes";
        EXPECT_TRUE(samePicture(second, direct)) << "block of " << block.size << " bytes";
        // Two callers owning one array would free it twice.
        EXPECT_NE(first.pixels, second.pixels);
    }
}

TEST(PreparedPictures, CallersAtOnceEachOwnTheirPixels) {
    PreparedPictures::start();
    const BuiltinImages::Block block = BuiltinImages::title();
    // Sized before any thread starts: each thread holds a reference to its own element, and a
    // vector that grew would move them.
    std::vector<DecodedImage> images(4);
    std::vector<std::thread> callers;
    for (DecodedImage& image : images)
        callers.emplace_back([&image, block] { image = PreparedPictures::take(block.data, block.size); });
    // All threads are joined before the results are read, so the checks below need no lock.
    for (std::thread& caller : callers)
        caller.join();
    std::set<const unsigned char*> arrays;
    for (const DecodedImage& image : images) {
        // The first round compares images[0] with itself, which still fails if its pixels are
        // null.
        EXPECT_TRUE(samePicture(image, images[0]));
        arrays.insert(image.pixels);
    }
    // The set drops repeated addresses, so it holds four entries only if no two callers were given
    // the same array.
    EXPECT_EQ(arrays.size(), images.size());
    for (const DecodedImage& image : images)
        delete[] image.pixels;
}

TEST(PreparedPictures, OtherBlocksDecodeOnTheSpot) {
    PreparedPictures::start();
    // The same bytes at another address are not the prepared block.
    const BuiltinImages::Block line = BuiltinImages::line();
    // Equal in content and size, so only the address tells this copy from the built-in block.
    const std::vector<unsigned char> copy(line.data, line.data + line.size);
    const DecodedImage image = PreparedPictures::take(copy.data(), copy.size());
    const Pixels owned(image.pixels);
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 8);

    EXPECT_EQ(PreparedPictures::take(nullptr, 0).pixels, nullptr);
    EXPECT_EQ(PreparedPictures::take(line.data, 3).pixels, nullptr);  // cut short: does not decode
}

} // namespace
