#include "graphics/ImagePrefetch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool samePixels(const DecodedImage& a, const DecodedImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels && b.pixels &&
           std::memcmp(a.pixels, b.pixels, std::size_t(a.width) * a.height * 4) == 0;
}

} // namespace

TEST(ImagePrefetch, HandsOverTheSamePixelsOnceForExactlyThatBlock) {
    const BuiltinImages::Block title = BuiltinImages::title();
    const BuiltinImages::Block background = BuiltinImages::background();
    const DecodedImage direct = ImageDecoder::decodeNow(title.data, title.size);
    ASSERT_NE(direct.pixels, nullptr);

    ImagePrefetch::start({title, background});
    ImageDecoder decoder;
    // The same bytes with another length are another block: decoded as usual.
    const DecodedImage shorter = decoder.decode(title.data, title.size - 1);
    const DecodedImage first = decoder.decode(title.data, title.size);
    const DecodedImage second = decoder.decode(title.data, title.size);
    EXPECT_TRUE(samePixels(first, direct));
    EXPECT_TRUE(samePixels(second, direct));
    EXPECT_NE(first.pixels, second.pixels); // the second is a fresh decode, owned apart

    // The background was never asked for: discard frees it, and a later decode works.
    ImagePrefetch::discard();
    const DecodedImage later = decoder.decode(background.data, background.size);
    EXPECT_EQ(later.width, 1024);
    EXPECT_EQ(later.height, 1024);

    for (const DecodedImage* image : {&direct, &shorter, &first, &second, &later})
        delete[] image->pixels;
}
