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

} // namespace

unsigned char* padImage(const unsigned char* pixels, std::uint32_t width, std::uint32_t height) {
    const std::size_t paddedWidth = nextPowerOfTwo(width);
    const std::size_t paddedHeight = nextPowerOfTwo(height);
    const std::size_t rowBytes = std::size_t(width) * 4;
    const std::size_t paddedRowBytes = paddedWidth * 4;
    auto* padded = new unsigned char[paddedRowBytes * paddedHeight]();
    for (std::size_t row = 0; row < height; ++row)
        copyPaddedRow(padded + row * paddedRowBytes, pixels + row * rowBytes, rowBytes, paddedRowBytes);
    for (std::size_t row = height; row < paddedHeight && height > 0; ++row)
        std::memcpy(padded + row * paddedRowBytes, padded + (height - 1) * paddedRowBytes, paddedRowBytes);
    return padded;
}

unsigned char* padGlyph(const unsigned char* pixels, std::uint32_t size) {
    const std::size_t paddedSize = nextPowerOfTwo(size);
    const std::size_t rowBytes = std::size_t(size) * 4;
    const std::size_t paddedRowBytes = paddedSize * 4;
    auto* padded = new unsigned char[paddedRowBytes * paddedSize]();
    for (std::size_t row = 0; row < size; ++row)
        copyPaddedRow(padded + row * paddedRowBytes, pixels + row * rowBytes, rowBytes, paddedRowBytes);
    return padded;
}

} // namespace TextureMath
