#pragma once

#include <cstddef>

/// Decoded pixels: RGBA, rows top to bottom, no padding, allocated with new[].
/// pixels is null and the sizes 0 when decoding failed. Whoever receives the
/// record owns the array (in the game it always goes on to the drawer).
struct DecodedImage {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
};

/// Decodes PNG and JPEG blocks held in memory (the pictures built into the game).
/// Stateless; any thread (SDL_image's part runs one call at a time).
class ImageDecoder {
public:
    /// 4-byte pixels are copied as they stand; 3-byte pixels get alpha 255.
    DecodedImage decode(const unsigned char* bytes, std::size_t count);
};
