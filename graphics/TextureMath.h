#pragma once

#include <cstdint>

/// Sizes and padding for GL textures, kept apart from GL so they can be checked
/// without a context. Older drivers want power-of-two textures, so odd-sized
/// images are padded up and drawn with texture coordinates below 1.
namespace TextureMath {

/// True when doubling 1 lands exactly on n (so 0 is not a power of two).
bool isPowerOfTwo(std::uint32_t n);
/// The smallest power of two that is at least n (1 for 0).
std::uint32_t nextPowerOfTwo(std::uint32_t n);

/// Pads an RGBA image to the next power of two in each direction. Each row is
/// continued with copies of its last byte; rows below the image repeat the last
/// padded row, so linear filtering at the image's edges never pulls in black.
/// Returns a new[] buffer; the caller still owns (and frees) the input.
unsigned char* padImage(const unsigned char* pixels, std::uint32_t width, std::uint32_t height);

/// Pads a square RGBA glyph image to side nextPowerOfTwo(size): rows continued
/// with their last byte, rows below left transparent black. New[] buffer.
unsigned char* padGlyph(const unsigned char* pixels, std::uint32_t size);

} // namespace TextureMath
