#include "graphics/TextureMath.h"

#include <algorithm>
#include <cstring>

namespace TextureMath {

bool isPowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

std::uint32_t nextPowerOfTwo(std::uint32_t n) {
    std::uint64_t value = 1;
    while (value < n)
        value *= 2;
    return static_cast<std::uint32_t>(value);
}

namespace {

// Copies one row to the start of a wider row and fills the rest with the row's last byte.
void copyPaddedRow(unsigned char* to, const unsigned char* from, std::size_t bytes, std::size_t paddedBytes) {
    std::memcpy(to, from, bytes);
    if (paddedBytes > bytes && bytes > 0)
        std::fill(to + bytes, to + paddedBytes, from[bytes - 1]);
}

// Copies the image to the top left of a zeroed paddedWidth x paddedHeight buffer,
// each row continued with its last byte; optionally repeats the last row below.
unsigned char* padRows(const unsigned char* pixels, std::size_t width, std::size_t height, std::size_t paddedWidth,
                       std::size_t paddedHeight, bool repeatLastRow) {
    const std::size_t rowBytes = width * 4;
    const std::size_t paddedRowBytes = paddedWidth * 4;
    auto* padded = new unsigned char[paddedRowBytes * paddedHeight]();
    for (std::size_t row = 0; row < height; ++row)
        copyPaddedRow(padded + row * paddedRowBytes, pixels + row * rowBytes, rowBytes, paddedRowBytes);
    for (std::size_t row = height; repeatLastRow && height > 0 && row < paddedHeight; ++row)
        std::memcpy(padded + row * paddedRowBytes, padded + (height - 1) * paddedRowBytes, paddedRowBytes);
    return padded;
}

} // namespace

unsigned char* padImage(const unsigned char* pixels, std::uint32_t width, std::uint32_t height) {
    return padRows(pixels, width, height, nextPowerOfTwo(width), nextPowerOfTwo(height), true);
}

unsigned char* padGlyph(const unsigned char* pixels, std::uint32_t size) {
    const std::uint32_t paddedSize = nextPowerOfTwo(size);
    return padRows(pixels, size, size, paddedSize, paddedSize, false);
}

} // namespace TextureMath
