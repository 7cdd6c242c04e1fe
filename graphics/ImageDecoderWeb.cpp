// The browser build decodes with stb_image: emscripten's SDL_image goes through a
// canvas, whose premultiplied alpha changes translucent pixels.
#include "graphics/ImageDecoder.h"

#include <climits>
#include <cstring>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "stb_image.h"

DecodedImage ImageDecoder::decode(const unsigned char* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0 || count > std::size_t(INT_MAX))
        return DecodedImage();
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for four channels gives 3-byte pictures an alpha of 255.
    stbi_uc* decoded = stbi_load_from_memory(bytes, int(count), &width, &height, &channels, 4);
    if (decoded == nullptr)
        return DecodedImage();
    DecodedImage image;
    // Grey pictures give no pixels, as on the desktop (its decoder hands out 3- and
    // 4-byte pixels only).
    if (width > 0 && height > 0 && (channels == 3 || channels == 4)) {
        const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
        image.pixels = new unsigned char[size];
        std::memcpy(image.pixels, decoded, size);
        image.width = width;
        image.height = height;
    }
    stbi_image_free(decoded);
    return image;
}
