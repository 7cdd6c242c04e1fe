/*
 * Turns a PNG or JPEG block in memory into a new[] array of four bytes per pixel. SDL_image
 * decodes into a surface under a lock shared by every call, then the rows are copied out without
 * the lock, leaving padding behind. Bad input, a failed load or a surface without 3- or 4-byte
 * pixels ends in an empty DecodedImage.
 */
#include "graphics/ImageDecoder.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <climits>
#include <cstring>
#include <mutex>

DecodedImage ImageDecoder::decode(const unsigned char* bytes, std::size_t count) {
    // SDL takes the size as an int, so a larger count could not be passed on.
    if (bytes == nullptr || count == 0 || count > std::size_t(INT_MAX))
        return DecodedImage();
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, int(count));
    if (stream == nullptr)
        return DecodedImage();
    SDL_Surface* surface = nullptr;
    {
        // SDL_image loads its PNG and JPEG libraries on first use and counts the users
        // in plain globals: one decode at a time.
        static std::mutex loading;
        std::lock_guard<std::mutex> lock(loading);
        // The 1 makes SDL_image close the stream, also when loading fails, so nothing here frees
        // it.
        surface = IMG_Load_RW(stream, 1);
    }
    if (surface == nullptr)
        return DecodedImage();

    DecodedImage image;
    const int bytesPerPixel = surface->format->BytesPerPixel;
    if ((bytesPerPixel == 4 || bytesPerPixel == 3) && surface->w > 0 && surface->h > 0) {
        SDL_LockSurface(surface);
        const std::size_t width = std::size_t(surface->w);
        const std::size_t height = std::size_t(surface->h);
        image.pixels = new unsigned char[width * height * 4];
        for (std::size_t row = 0; row < height; ++row) {
            // Rows are read at the surface's pitch, which may be padded beyond width x bytesPerPixel.
            const auto* from = static_cast<const unsigned char*>(surface->pixels) + row * surface->pitch;
            // Output rows are packed: a 3-byte picture 5 pixels wide has 15 bytes a row, 16 with
            // padding, and becomes 20.
            unsigned char* to = image.pixels + row * width * 4;
            if (bytesPerPixel == 4) {
                std::memcpy(to, from, width * 4);
            } else {
                for (std::size_t x = 0; x < width; ++x) {
                    to[x * 4 + 0] = from[x * 3 + 0];
                    to[x * 4 + 1] = from[x * 3 + 1];
                    to[x * 4 + 2] = from[x * 3 + 2];
                    to[x * 4 + 3] = 255;
                }
            }
        }
        SDL_UnlockSurface(surface);
        image.width = surface->w;
        image.height = surface->h;
    }
    SDL_FreeSurface(surface);
    return image;
}
